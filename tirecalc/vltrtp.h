#pragma once
// vltrtp: the tire pressure calculator's program. One form of three fields, the pressure
// worked out whenever a field is left, and a save question on the way out.
#include <string_view>

#include "services/screenlib.h"
#include "console/startup.h"
#include "forms/forms.h"
#include "tirecalc/tires.h"

namespace tirecalc {

constexpr std::string_view kFormName = "vltrtp";
constexpr std::string_view kLibraryFile = "vltrtp.VLL";
constexpr std::string_view kBackgroundScreen = "VLTRTP";
constexpr std::string_view kKeyLineScreen = "VLTRTPF0";

struct Calculator {
  console::StartupState startup;
  services::ScreenLibrary general;  // VLTRLIB.VLL: the general help page and the full-file notice
  services::ScreenLibrary library;  // vltrtp.VLL
  forms::FormSession form;
};

// Loads the libraries, opens the form with its look-up file and its record file, and draws
// the blank form. False, after telling why and waiting for a key, when it cannot be used.
bool StartCalculator(Calculator& c);

// The background, blank fields, the key line and the cannot-calculate block.
void ShowBlankForm(Calculator& c);

// The pressure of the fields as the screen shows them, shown beside them.
TirePressure RecomputePressure(const forms::FormSession& s);

// The form loop from field 1; returns when the user leaves.
void RunFormLoop(Calculator& c);

// Ends the calculator: vltrlog starts again when it is installed beside it.
[[noreturn]] void LeaveToMainLog(Calculator& c);

int Main(int argc, char** argv);

}  // namespace tirecalc
