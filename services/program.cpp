#include "services/program.h"

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "services/launch.h"
#include "services/options.h"

namespace services {

std::optional<Program> StartProgram(int argc, char** argv, const ProgramInfo& info) {
  if (HandleCommonOptions(argc, argv, info.name, info.usage)) return std::nullopt;
  console::StartConsole(std::string(info.name));
  InstallErrorTrap(info.trap);
  Program p;
  p.tail = console::CommandTail(argc, argv);
  if (info.textStartup) p.startup = console::RunStartup(p.tail);
  return p;
}

void ShowMessage(std::string_view text) {
  std::string line(text.substr(0, 78));
  line.resize(78, ' ');
  console::Locate(25, 2);
  console::PrintColored(line, 112);
  console::BeepError();
}

void TellAndWait(std::string_view text) {
  ShowMessage(text);
  console::WaitAnyKey();
}

void LeaveToMainLog() { ReturnToMainLog(); }

}  // namespace services
