#include "mainlog/vltrlog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "services/program.h"
#include "services/errortrap.h"
#include "services/help.h"
#include "console/keycheck.h"
#include "console/keys.h"
#include "console/screen.h"
#include "services/screenlib.h"
#include "services/stderr_report.h"
#include "console/startup.h"
#include "console/terminal/terminal.h"
#include "mainlog/datafile.h"
#include "mainlog/launcher.h"
#include "mainlog/logbook.h"
#include "mainlog/menu_memory.h"
#include "services/logbook.h"
#include "mainlog/menu_table.h"
#include "mainlog/program.h"
#include "mainlog/pulldown.h"

namespace mainlog {
namespace {

// The trap's generic path closes the data-file session's files.
void CloseAllFiles(Vltrlog& p) {
  p.sessionOpened = false;
  forms::CloseForm(p.forms);
}

// The File menu's items name the record files of the data-file sessions.
constexpr const char* kFileNames[] = {"", "Ride", "Bike", "Route", "Events", "Riders",
                                      "Goals", "System", "MISC"};

void Farewell(Vltrlog& p) {
  console::SetColour(7, 0);
  console::ClearScreen();
  (void)services::ShowScreen("BANNERAP", p.general);
  console::Locate(23, 17);
  console::PrintColored("     Thanks for choosing and using VLTRLOG!     ", console::kKeepColour);
  console::Locate(24, 79);
  console::SetColour(7, 0);
  console::ShowCursor(true);
  console::StuffKeys("\r");
  // The farewell is the last picture: shown before the terminal is given back.
  console::Refresh();
  // A terminal with a separate full-screen page takes the picture away: say goodbye on the
  // shell's screen too.
  console::Terminal* t = console::ActiveTerminal();
  const bool pictureGoes = t && !t->PictureStaysAfterExit();
  console::StopConsole();
  if (pictureGoes) std::printf("Thanks for choosing and using VLTRLOG!\n");
  console::ExitProgram(0);
}

// One pass of the menu: the banner, the menu bar until a choice, then the choice.
void MenuPass(Vltrlog& p) {
  (void)services::ShowScreen("BANNERAP", p.general);
  picklist::ListMode mode = picklist::ListMode::kOpen;
  console::KeyEvent key;
  PullDownState state;
  for (;;) {
    PullDownMenu(p.startup.colours, mode, key, p.menu, p.item, p.unavailable, p.table, state);
    if (mode != picklist::ListMode::kChosen) continue;
    // Help at the menu (F1, or Enter on the first title) is about the menus and the keys of
    // every form, not about the last form opened; the menu bar stays, and stays open.
    if (key.IsScan(console::scan::kF1) || (p.menu == 0 && key.IsChar(console::ch::kEnter))) {
      services::ShowHelp("", p.general, p.formLibrary);
      mode = picklist::ListMode::kPoll;
      continue;
    }
    break;
  }
  picklist::ListMode close = picklist::ListMode::kClose;
  PullDownMenu(p.startup.colours, close, key, p.menu, p.item, p.unavailable, p.table, state);
  // Esc in the main menu leaves everything as it is: the menu opens again where it was.
  if (key.IsChar(console::ch::kEsc)) return;
  switch (p.menu) {
    case 0: break;  // help, above
    case 6: Farewell(p); break;
    case 1:
      if (p.item >= 1 && p.item <= 8) {
        p.sessionOpened = false;
        p.lastFileName = kFileNames[p.item];
        RunDataFile(p, kFileNames[p.item]);
      }
      break;
    default:
      RememberMenuPlace(p.menu, p.item);
      Launch(p.startup.colours, p.menu, p.item);
      ForgetMenuPlace();  // still here: nothing was started
      break;
  }
}

}  // namespace

int RunMenu(const services::CommandLine& line) {
  Vltrlog p;
  const services::Program program = services::StartProgram(
      line,
      {"vltrlog", "",
       {.policy = services::TrapPolicy::kResumeAtMenu,
        .waitOnNotFound = true,
        .numberSteps = false,
        .closeAll = [&p] { CloseAllFiles(p); }},
       // Shared at the menu, so reports and exports run beside it; a data-file session
       // takes it exclusively (RunDataFile).
       services::LogbookAccess::kRead});
  p.startup = program.startup;
  // Back from another program: the menu opens where the rider left it.
  RecallMenuPlace(p.table, p.menu, p.item);
  p.general = services::LoadLibrary("VLTRLIB.VLL", services::kGeneralLibraryWords);
  // A library that cannot be read, is damaged or holds no banner would leave a blank screen
  // unexplained.
  if (p.general.missing || p.general.damaged ||
      services::FindScreen("BANNERAP", p.general) == 0) {
    try {
      services::TrapError(services::kFileNotFoundError, "VLTRLIB.VLL",
                          p.general.missing ? "is missing" : "is damaged or has no banner");
    } catch (const services::Abandoned&) {
      // The menu comes all the same, on whatever the library could draw.
    }
  }
  for (;;) {
    try {
      MenuPass(p);
    } catch (const services::Abandoned&) {
      // The trap gave up the choice in progress; the banner and menu come back.
    }
  }
}

int RunKeyCheck() {
  if (const std::string refused = console::StartConsole("vltrlog"); !refused.empty())
    return services::ReportToStderr("vltrlog", refused, 2);
  console::RunKeyCheck();
  console::ExitProgram(0);
}

}  // namespace mainlog
