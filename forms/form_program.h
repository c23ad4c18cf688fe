#pragma once
// The shape of a program built on one form (the calculators): its libraries and session,
// the opening of its form with the checks every such program makes, and its whole run from
// the program shell's start to the way back to vltrlog.
#include <functional>
#include <string_view>

#include "console/startup.h"
#include "forms/forms.h"
#include "services/program.h"
#include "services/screenlib.h"

namespace forms {

struct FormProgram {
  console::StartupState startup;
  services::ScreenLibrary general;  // VLTRLIB.VLL: the general help page and the full-file notice
  services::ScreenLibrary library;  // the program's own library
  FormSession form;
};

// The files a form program opens: NAME.FRM with NAME.DAT, its library and its background.
struct FormProgramFiles {
  std::string_view form;        // "vltrgc"
  std::string_view library;     // "vltrgc.VLL"
  std::string_view background;  // the form's screen in the library
  std::string_view keyLine;     // its function-key line for row 25, in the library
  // A form with fewer fields cannot be used; what is said then (without "  Press a key.").
  int fieldsNeeded = 0;
  std::string_view fieldsMissing = {};
};

// A failure of the engine told on row 25, with a key wait, unless the error trap told it.
void TellFailure(const services::Failure& failure);

// Loads the general and the program's library and opens the form in the start-up colours.
// False, after telling why on row 25 and waiting for a key, when the form is missing, cannot
// be opened, lacks fields or has no background screen in the library.
bool OpenFormProgram(FormProgram& p, const FormProgramFiles& files);

// The whole run: the program shell's start (nothing more for --help and --version), with
// the error trap ending a failed operation as not done; then start and, when it succeeds,
// the loop; then the form is closed and vltrlog comes back.
int RunFormProgram(int argc, char** argv, std::string_view name, std::string_view usage,
                   FormProgram& p, const std::function<bool()>& start,
                   const std::function<void()>& loop);

// Closes the form's files and goes back to vltrlog.
[[noreturn]] void LeaveFormProgram(FormProgram& p);

}  // namespace forms
