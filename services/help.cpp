#include "services/help.h"

#include <string>

#include "console/keys.h"

namespace services {

void ShowHelp(std::string_view formName, const ScreenLibrary& generalLibrary,
              const ScreenLibrary& formLibrary, std::string_view keysPage) {
  auto showKeys = [&] {
    if (keysPage.empty()) (void)ShowScreen("HELP-APP", generalLibrary);
    else (void)ShowScreen(keysPage, formLibrary);
  };
  WholeScreen saved;
  SaveWholeScreen(saved);
  console::ShowCursor(false);
  const std::string formHelp = "!" + std::string(formName.empty() ? formName : formName.substr(1));
  if (!ShowScreen(formHelp, formLibrary)) showKeys();
  bool showGeneralNext = true;
  for (;;) {
    const console::KeyEvent key = console::WaitKey();
    if (key.IsChar(console::ch::kEsc)) break;
    if (showGeneralNext) showKeys();
    else (void)ShowScreen(formHelp, formLibrary);
    showGeneralNext = !showGeneralNext;
  }
  RestoreRows(1, console::kRows, saved);
  console::ShowCursor(true);
}

}  // namespace services
