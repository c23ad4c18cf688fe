#pragma once
// vltrgc: the gear calculator's program. Gear sets are kept in vltrgc.DAT, one shown at a
// time in the form; its tables are worked out as the teeth are typed.
#include <string_view>

#include "services/screenlib.h"
#include "console/startup.h"
#include "forms/forms.h"
#include "gearcalc/gears.h"

namespace gearcalc {

constexpr std::string_view kFormName = "vltrgc";
constexpr std::string_view kLibraryFile = "vltrgc.VLL";
constexpr std::string_view kBackgroundScreen = "VLTRGC";
constexpr std::string_view kKeyLineScreen = "VLTRGCFK";
constexpr std::string_view kDeleteQuestion =
    "                DELETE this Record!  Are you sure? (Y/N)                      ";

struct Calculator {
  console::StartupState startup;
  services::ScreenLibrary general;  // VLTRLIB.VLL: the general help page and the full-file notice
  services::ScreenLibrary library;  // vltrgc.VLL
  forms::FormSession form;
  int gearSetCount = 0;    // records of vltrgc.DAT that count
  int currentGearSet = 1;  // the set shown; gearSetCount + 1 for a new one
  bool newSetShown = true;
  GearTables tables;       // as last worked out
  int formsShown = 0;      // counts every drawing of the form for another set or a new one
};

// Loads the libraries, opens the form and vltrgc.DAT, and shows a blank form for a new set.
// False, after telling why and waiting for a key, when they cannot be used.
bool StartCalculator(Calculator& c);

// The gear set as the form on the screen holds it.
GearSet GearSetOnScreen(const forms::FormSession& s);

// Whether record r (already read into the form's buffer) is a deleted gear set.
bool DeletedSetRead(const forms::FormSession& s);

// The form loop from field 1; returns when the user leaves.
void RunFormLoop(Calculator& c);

// Ends the calculator: vltrlog starts again when it is installed beside it.
[[noreturn]] void LeaveToMainLog(Calculator& c);

int Main(int argc, char** argv);

}  // namespace gearcalc
