#include "mainlog/vltrlog.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/startup.h"

namespace mainlog {

int Main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vltrlog %s\n", VLTR_VERSION);
    return 0;
  }
  console::StartConsole("vltrlog");
  console::StartupState st = console::RunStartup(console::CommandTail(argc, argv));
  console::ClearScreen();
  console::Locate(1, 1);
  console::PrintColored("vltrlog", st.colours[1]);
  console::WaitAnyKey();
  console::ExitProgram(0);
}

}  // namespace mainlog
