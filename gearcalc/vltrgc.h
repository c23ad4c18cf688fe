#pragma once
// vltrgc: the gear calculator's program. Gear sets are kept in vltrgc.DAT, one shown at a
// time in the form; its tables are worked out as the teeth are typed.
#include <string_view>

#include "forms/form_program.h"
#include "gearcalc/gears.h"
#include "gearcalc/wide_cogs.h"

namespace gearcalc {

constexpr forms::FormProgramFiles kFiles = {
    .form = "vltrgc",
    .library = "vltrgc.VLL",
    .background = "VLTRGC",
    .keyLine = "VLTRGCFK",
    .fieldsNeeded = field::kLast,
    .fieldsMissing = "The form vltrgc.FRM lacks fields of a gear set."};
constexpr std::string_view kKeyLineScreen = "VLTRGCFK";
constexpr std::string_view kDeleteQuestion =
    "                DELETE this Record!  Are you sure? (Y/N)                      ";

// The form program (library: vltrgc.VLL) and the gear sets.
struct Calculator : forms::FormProgram {
  int gearSetCount = 0;    // records of vltrgc.DAT that count
  int currentGearSet = 1;  // the set shown; gearSetCount + 1 for a new one
  bool newSetShown = true;
  GearTables tables;       // as last worked out
  int formsShown = 0;      // counts every drawing of the form for another set or a new one
  // A set of more than ten cogs: cogs 11 to 13, and the cog fields moved to one row a cog.
  WideCogs wideCogs{};
  bool wideShown = false;
  std::array<int, kFormCogs> formCogRows{};  // the rows of the cog fields in the form
  int fieldColour = 0, areaColour = 0;       // of a cog field and of the table around it
};

// Loads the libraries, opens the form and vltrgc.DAT, and shows a blank form for a new set.
// False, after telling why and waiting for a key, when they cannot be used.
bool StartCalculator(Calculator& c);

// The gear set as the form on the screen holds it (cogs 1 to 10).
GearSet GearSetOnScreen(const forms::FormSession& s);
// The same with cogs 11 to 13 of a wider set.
GearSet GearSetShown(const Calculator& c);

// Whether record r (already read into the form's buffer) is a deleted gear set.
bool DeletedSetRead(const forms::FormSession& s);

// The form loop from field 1; returns when the user leaves.
void RunFormLoop(Calculator& c);

int Main(int argc, char** argv);

}  // namespace gearcalc
