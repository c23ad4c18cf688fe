#pragma once
// Replacing a whole file so that a reader finds the old one or the new one, never a part of
// either: the bytes go to a new file in the same folder (made with O_EXCL, so never through
// a link planted there) and are renamed over the name (a link at the name is replaced, not
// written through). A failure leaves the file as it was and no temporary file behind.
#include <string_view>

#include "services/result.h"

namespace services {

// Writes `bytes` as the file `name` (a DOS name of the current directory or a path). The
// failure names the file and, for a full disk, says so.
Result<void> ReplaceFileAtomically(std::string_view name, std::string_view bytes);

}  // namespace services
