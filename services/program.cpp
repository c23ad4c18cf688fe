#include "services/program.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "services/launch.h"
#include "services/logbook.h"

namespace services {

void TakeLockOrEnd(LogbookAccess access, std::string_view program) {
  if (Result<void> locked = TakeLogbookLock(access, program); !locked)
    std::exit(ReportToStderr(program, locked.failure()));
}

void RequireLogbookOrEnd(std::string_view program) {
  if (!CurrentDirectoryIsLogbook()) std::exit(ReportToStderr(program, NotALogbook(program)));
}

CommandLineRules RulesOf(const ProgramInfo& info) {
  return {.program = info.name,
          .usage = info.usage,
          .options = {},
          .minOperands = info.minOperands,
          .maxOperands = info.maxOperands};
}

std::optional<Program> StartProgram(int argc, char** argv, const ProgramInfo& info) {
  CommandLineOutcome read = ReadCommandLine(argc, argv, RulesOf(info));
  if (!read.run) {
    if (read.exitStatus != 0) std::exit(read.exitStatus);
    return std::nullopt;
  }
  return StartProgram(*read.run, info);
}

Program StartProgram(const CommandLine& line, const ProgramInfo& info) {
  // Before the lock, which would leave its file in a folder that is no logbook.
  RequireLogbookOrEnd(info.name);
  TakeLockOrEnd(info.access, info.name);
  if (const std::string refused = console::StartConsole(info.name); !refused.empty())
    std::exit(ReportToStderr(info.name, refused, 2));
  InstallErrorTrap(info.trap);
  Program p;
  p.line = line;
  p.tail = line.Tail();
  if (info.textStartup) p.startup = console::RunStartup(p.tail);
  return p;
}

namespace {
void MessageLine(std::string_view text) {
  std::string line(text.substr(0, 78));
  line.resize(78, ' ');
  console::Locate(25, 2);
  console::PrintColored(line, 112);
}
}  // namespace

void ShowMessage(std::string_view text) {
  MessageLine(text);
  console::BeepError();
}

void ShowNotice(std::string_view text) {
  MessageLine(text);
  console::BeepNotice();
}

void TellAndWait(std::string_view text) {
  ShowMessage(text);
  console::WaitAnyKey();
}

void LeaveToMainLog() { ReturnToMainLog(); }

}  // namespace services
