#pragma once
// The common error trap: file, device and memory faults become a message on row 25 and the
// user retries the failed operation or abandons it.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace services {

// How a program goes on after an abandoned error.
enum class TrapPolicy {
  kNone,             // no trap: restore the terminal, report on stderr, exit non-zero
  kResumeAtMenu,     // the main log program: unwind to the top of the menu loop
  kContinueNotDone,  // the calculators: the failed operation ends as not done
  kFixedExit,        // the graph data compiler: its exit step follows
};

struct TrapSettings {
  TrapPolicy policy = TrapPolicy::kNone;
  // Whether "file not found" and "bad path" wait for a key (the main log program does).
  bool waitOnNotFound = false;
  // Adds "@ line" and the step identifier to the generic message (the graph data compiler).
  bool numberSteps = false;
  // Called on the generic path: close all files, clear the program's session flag.
  std::function<void()> closeAll = nullptr;
};

void InstallErrorTrap(const TrapSettings& settings);
const TrapSettings& InstalledErrorTrap();
// The step identifier reported by numbered traps.
void SetTrapStep(int step);

// Thrown on abandon under kResumeAtMenu and kFixedExit; caught at the resume point.
struct Abandoned {
  int number;
};

// The trap's number for "file not found".
constexpr int kFileNotFoundError = 53;

// The suite's error number for an errno value: ENOENT 53, ENOSPC 61, ENOTDIR 76, EIO 71,
// ENOMEM 7, others their own number plus 1000.
int ErrorNumberFromErrno(int err);

// Handles one run-time error. True: retry the operation. False: abandoned (kContinueNotDone).
// Throws Abandoned for kResumeAtMenu and kFixedExit; never returns for kNone.
// `file` names the file the failed operation worked on (as the rider knows it: its base name),
// so that the message can say which file and why; `reason` replaces the usual reason
// ("is damaged"). Both may be empty.
bool TrapError(int number, std::string_view file = {}, std::string_view reason = {});

// The message the trap shows on row 25 for an error number (without the padding).
std::string TrapMessage(int number, std::string_view file = {}, std::string_view reason = {});

// Runs op (which returns 0 or an errno value) until it succeeds or is abandoned.
template <class Op>
bool Guarded(Op&& op, std::string_view file = {}) {
  for (;;) {
    int err = op();
    if (err == 0) return true;
    if (!TrapError(ErrorNumberFromErrno(err), file)) return false;
  }
}

}  // namespace services
