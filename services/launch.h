#pragma once
// Starting the next program of the suite in place of the running one. The programs are
// sibling executables (the folder of the running one), lower-case names without ".EXE".
// The command tail becomes the arguments, split on blanks; no shell is involved.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/result.h"

namespace services {

struct LaunchCommand {
  std::string program;             // the executable's name, e.g. "vlrpt"
  std::vector<std::string> args;   // the command tail split on blanks
};

// The executable name for a program name: "VLTRLOG.EXE" gives "vltrlog". Nothing when the
// name is not a plain program name (letters, digits, "-" and "_"), so a name can never
// reach outside the suite's folder.
std::optional<std::string> ProgramFileName(std::string_view program);

// A command line as EndAndRun takes it (the final carriage return may be left off) split
// into program and tail; fails when it is empty, longer than the keyboard queue (15
// keystrokes including the carriage return), holds control characters or names no plain
// program.
Result<LaunchCommand> ParseCommandLine(std::string_view line);

// The path of a sibling executable of the running program.
std::string SiblingPath(std::string_view executable);

// Ends this program and starts the named one with an empty command tail; the screen and the
// keyboard queue are handed on. When it cannot be started: a message on stderr after the
// terminal is restored, exit status 127.
[[noreturn]] void RunProgram(std::string_view program);

// The way back to the main log program: vltrlog is started again when it is there;
// otherwise this program simply ends (status 0).
[[noreturn]] void ReturnToMainLog();

// Ends this program so that the command line runs next, as if typed: "VLRPT RIDEDATE\r".
// A line of only a carriage return ends the program with status 0. A line the keyboard
// queue cannot hold (more than 15 keystrokes), or one that names no program, is refused:
// BeepError, nothing else happens, and false is returned. Otherwise it never returns.
[[nodiscard]] bool EndAndRun(std::string_view commandLine);

}  // namespace services
