#include "console/help.h"

#include <string>

#include "console/keys.h"

namespace console {

void ShowHelp(std::string_view formName, const ScreenLibrary& generalLibrary,
              const ScreenLibrary& formLibrary) {
  WholeScreen saved;
  SaveWholeScreen(saved);
  ShowCursor(false);
  const std::string formHelp = "!" + std::string(formName.empty() ? formName : formName.substr(1));
  if (ShowScreen(formHelp, formLibrary) == 0) ShowScreen("HELP-APP", generalLibrary);
  bool showGeneralNext = true;
  for (;;) {
    const KeyEvent key = WaitKey();
    if (key.IsChar(ch::kEsc)) break;
    if (showGeneralNext) ShowScreen("HELP-APP", generalLibrary);
    else ShowScreen(formHelp, formLibrary);
    showGeneralNext = !showGeneralNext;
  }
  RestoreRows(1, kRows, saved);
  ShowCursor(true);
}

}  // namespace console
