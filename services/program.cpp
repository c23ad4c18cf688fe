#include "services/program.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "services/launch.h"
#include "services/options.h"

namespace services {

void TakeLockOrEnd(LogbookAccess access, std::string_view program) {
  if (Result<void> locked = TakeLogbookLock(access, program); !locked)
    std::exit(ReportToStderr(program, locked.failure()));
}

std::optional<Program> StartProgram(int argc, char** argv, const ProgramInfo& info) {
  if (HandleCommonOptions(argc, argv, info.name, info.usage)) return std::nullopt;
  TakeLockOrEnd(info.access, info.name);
  console::StartConsole(std::string(info.name));
  InstallErrorTrap(info.trap);
  Program p;
  p.tail = console::CommandTail(argc, argv);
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
