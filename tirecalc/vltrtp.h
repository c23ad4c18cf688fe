#pragma once
// vltrtp: the tire pressure calculator's program. One form of three fields, the pressure
// worked out whenever a field is left, and a save question on the way out.
#include <string_view>

#include "forms/form_program.h"
#include "tirecalc/tires.h"

namespace tirecalc {

constexpr forms::FormProgramFiles kFiles = {
    .form = "vltrtp", .library = "vltrtp.VLL", .background = "VLTRTP", .keyLine = "VLTRTPF0"};
constexpr std::string_view kKeyLineScreen = "VLTRTPF0";

// The form program (library: vltrtp.VLL).
struct Calculator : forms::FormProgram {};

// Loads the libraries, opens the form with its look-up file and its record file, and draws
// the blank form. False, after telling why and waiting for a key, when it cannot be used.
bool StartCalculator(Calculator& c);

// The background, blank fields, the key line and the cannot-calculate block.
void ShowBlankForm(Calculator& c);

// The pressure of the fields as the screen shows them, shown beside them.
TirePressure RecomputePressure(const forms::FormSession& s);

// The form loop from field 1; returns when the user leaves.
void RunFormLoop(Calculator& c);

int Main(int argc, char** argv);

}  // namespace tirecalc
