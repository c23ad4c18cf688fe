#pragma once
// The shell every text-mode program of the suite starts and ends through: --help and
// --version, the console, the error trap, the common start-up (display, colours with "/B"
// and NO_COLOR, frame strings, tones), the row-25 message and the way back to vltrlog.
#include <optional>
#include <string>
#include <string_view>

#include "console/startup.h"
#include "services/command_line.h"
#include "services/errortrap.h"
#include "services/logbook_lock.h"
#include "services/stderr_report.h"

namespace services {

struct ProgramInfo {
  std::string_view name;   // the executable, lower case: "vlrpt"
  std::string_view usage;  // the --help text
  TrapSettings trap;       // kNone for the programs without a trap
  LogbookAccess access = LogbookAccess::kNone;  // how it uses the logbook's record files
  // The text-mode start-up (cursor, mouse, display code, colours); a graphics program has
  // none and keeps its own adapter checks.
  bool textStartup = true;
  size_t minOperands = 0;  // the arguments it takes besides "/B"
  size_t maxOperands = 0;
};

struct Program {
  CommandLine line;                // the arguments as read
  std::string tail;                // the command tail as the launcher hands it over
  console::StartupState startup;   // colours, frame strings, display code
};

// Reads the command line: --help or --version prints and gives nothing (the caller returns
// 0; a failed write ends the program with status 1), a usage error ends it with status 2.
// Then StartProgram below.
std::optional<Program> StartProgram(int argc, char** argv, const ProgramInfo& info);

// Outside a logbook, ends the program with a message on stderr and status 1, having made
// nothing. Otherwise takes the logbook's lock (another program holding it ends this one
// with a message on stderr and status 1, before the terminal is touched), starts the
// console, installs the error trap and runs the start-up (when the program has one).
Program StartProgram(const CommandLine& line, const ProgramInfo& info);

// The rules StartProgram reads the command line of a program by.
CommandLineRules RulesOf(const ProgramInfo& info);

// Ends the program outside a logbook: the message on stderr and status 1.
void RequireLogbookOrEnd(std::string_view program);

// The lock or the end: the message on stderr and status 1 (the terminal is not yet touched).
void TakeLockOrEnd(LogbookAccess access, std::string_view program);

// A message on row 25 from column 2, padded to 78 columns, with the error beep.
void ShowMessage(std::string_view text);

// A message on row 25 as ShowMessage writes it, with the notice tone: something was done.
void ShowNotice(std::string_view text);

// ShowMessage, then waits for any key.
void TellAndWait(std::string_view text);

// Ends the program and starts vltrlog (VLTRLOG.OVR's program first where it exists is the
// summary generator's own rule, not this one's).
[[noreturn]] void LeaveToMainLog();

}  // namespace services
