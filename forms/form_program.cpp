#include "forms/form_program.h"

#include <string>

#include "console/keys.h"
#include "services/files.h"

namespace forms {

void TellFailure(const services::Failure& failure) {
  if (failure.shown) return;
  services::TellAndWait(failure.message + "  Press a key.");
}

bool OpenFormProgram(FormProgram& p, const FormProgramFiles& files) {
  p.general = services::LoadLibrary("VLTRLIB.VLL", services::kGeneralLibraryWords);
  p.library = services::LoadLibrary(files.library, services::LibraryWordsForFile(files.library));
  FormSession& s = p.form;
  s.colours = p.startup.colours;
  s.screens.keyLineLibrary = &p.library;
  s.screens.keyLine = std::string(files.keyLine);
  const std::string frm = std::string(files.form) + ".FRM";
  if (!services::FileExists(frm)) {
    services::TellAndWait("The form " + frm + " is missing here.  Press a key.");
    return false;
  }
  // A missing record file went through the error trap; a damaged form, or a record file
  // that ends in part of a record, is told here.
  const auto opened = OpenForm(s, files.form);
  if (!opened) {
    TellFailure(opened.failure());
    return false;
  }
  if (!opened->notice.empty()) services::TellAndWait(opened->notice + "  Press a key.");
  if (FieldCount(s) < files.fieldsNeeded) {
    services::TellAndWait(std::string(files.fieldsMissing) + "  Press a key.");
    return false;
  }
  if (services::FindScreen(files.background, p.library) == 0) {
    services::TellAndWait("The screen library " + std::string(files.library) +
                          " lacks the form's screen.  Press a key.");
    return false;
  }
  return true;
}

int RunFormProgram(int argc, char** argv, std::string_view name, std::string_view usage,
                   FormProgram& p, const std::function<bool()>& start,
                   const std::function<void()>& loop) {
  auto program = services::StartProgram(
      argc, argv, {name, usage, {.policy = services::TrapPolicy::kContinueNotDone},
                   services::LogbookAccess::kWrite});
  if (!program) return 0;
  p.startup = program->startup;
  if (start()) loop();
  LeaveFormProgram(p);
}

void LeaveFormProgram(FormProgram& p) {
  CloseForm(p.form);
  services::LeaveToMainLog();
}

}  // namespace forms
