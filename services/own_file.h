#pragma once
// The names the programs write for themselves (the lock, every temporary file, an output
// added to) must never lead into another file: a link planted under such a name would
// otherwise carry the write into a record file. These are the two safe ways to use one.
#include <string>
#include <string_view>

#include "services/result.h"

namespace services {

// Why the open file fd (named name) is not a plain file of its own, or nothing when it is:
// a regular file with one name that is not mounted over another name. A symbolic link
// never reaches here (it is opened with O_NOFOLLOW, or followed on purpose).
Result<void> CheckOwnFile(int fd, std::string_view name);

// A fresh temporary file in folder ("" or "." for the current one): made with O_EXCL under a
// name no other file has (".NAME.xxxxxxxxxxxx.tmp"), never through a link. The descriptor
// is open for writing; temp receives its path. Fails with errno set.
Result<int> MakeTemporaryFile(std::string_view folder, std::string_view name, std::string& temp);

}  // namespace services
