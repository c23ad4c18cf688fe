#pragma once
// What the main log program keeps for its whole run.
#include <string>

#include "services/screenlib.h"
#include "console/startup.h"
#include "forms/forms.h"
#include "mainlog/menu_table.h"

namespace mainlog {

struct Vltrlog {
  console::StartupState startup;
  MenuTable table = MainMenuTable();
  MenuFlags unavailable{};
  services::ScreenLibrary general;
  services::ScreenLibrary formLibrary;
  std::string lastFileName;
  int menu = 1;
  int item = 1;
  bool sessionOpened = false;
  // The forms engine's tables; a data-file session's files stay open until the next one.
  forms::FormSession forms;
};

}  // namespace mainlog
