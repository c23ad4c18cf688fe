#pragma once
// The help sequence of F1 in a form and of the main menu's help entry.
#include <string_view>

#include "services/screenlib.h"

namespace services {

// Saves the screen, shows the form's help screen ("!" and the form name without its first
// character) from the form library, or "HELP-APP" from the general library when the form
// has none; any key but Esc alternates the two pictures, Esc restores the screen. A
// program whose keys differ from the forms' names its own second page (keysPage, from the
// form library) instead of "HELP-APP".
void ShowHelp(std::string_view formName, const ScreenLibrary& generalLibrary,
              const ScreenLibrary& formLibrary, std::string_view keysPage = {});

}  // namespace services
