#pragma once
// One writer at a time in a logbook. The programs that change record files (the calculators,
// --import) hold VLTRLOG.LCK exclusively for their whole run; the programs that only read
// them (reports, summaries, graphs, --export) hold it shared, so none of them ever sees a
// record half written. vltrlog holds it shared at its menu and exclusively only while it
// changes the logbook (a data-file session), so readers run beside it at the menu. It is an advisory lock of the kernel: it ends with the process (also when it is
// killed) and with exec, so a stale lock can never block a rider.
//
// The lock file also carries the record files that a writer has begun to change and not yet
// settled (its indexes saved at a clean end). A file still listed when the next writer starts
// was left by a session that did not end cleanly, and its indexes are rebuilt.
//
// The lock belongs to the process, like the terminal, so it is kept here and not passed around.
#include <string>
#include <string_view>

#include "services/result.h"

namespace services {

constexpr const char* kLockFileName = "VLTRLOG.LCK";

enum class LogbookAccess { kNone, kRead, kWrite };

// Takes the lock of the logbook in folder (the current directory by default). Fails, holding
// nothing, when another program holds it in a way that excludes this access; the message
// names that program.
Result<void> TakeLogbookLock(LogbookAccess access, std::string_view program,
                             std::string_view folder = ".");
// Changes the lock held between shared and exclusive without letting it go in between: to
// shared always; to exclusive only while no other program reads the logbook (else it fails,
// still holding the shared lock, and the message names the reader). Holding nothing, it takes
// the lock as TakeLogbookLock does.
Result<void> ChangeLogbookAccess(LogbookAccess access, std::string_view program);

// The exclusive lock for one change, given back to shared at the end of the scope when it
// was shared before. Check ok() first: when it failed, nothing may be changed.
class WriteAccess {
 public:
  explicit WriteAccess(std::string_view program);
  ~WriteAccess();
  WriteAccess(const WriteAccess&) = delete;
  WriteAccess& operator=(const WriteAccess&) = delete;
  bool ok() const { return result_.ok(); }
  const std::string& message() const { return result_.message(); }

 private:
  LogbookAccess before_;
  Result<void> result_;
};
// Lets the lock go (the end of the process or an exec does the same).
void ReleaseLogbookLock();
LogbookAccess HeldLogbookAccess();

// Marks of a writer. The file name is the record file's name as the program spells it; marks
// compare without regard to case. Without the write lock they do nothing. The room for the
// marks is kept in the lock file from the moment the write lock is taken, so a full disk
// cannot keep a mark out; a mark that still cannot be written fails, naming the lock file.
Result<void> MarkFileChanging(std::string_view recordFile);
void MarkFileSettled(std::string_view recordFile);
// Whether the file was left changing by a writer that ended without settling it.
bool FileLeftChanging(std::string_view recordFile);

}  // namespace services
