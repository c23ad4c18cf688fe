#include "tirecalc/vltrtp.h"

#include <string>

#include "console/console.h"
#include "services/errortrap.h"
#include "services/files.h"
#include "services/help.h"
#include "console/keys.h"
#include "services/launch.h"
#include "services/program.h"
#include "console/screen.h"
#include "console/tones.h"
#include "forms/editor.h"

namespace tirecalc {
namespace {

constexpr const char* kUsage =
    "Usage: vltrtp [/B]\n"
    "The tire pressure calculator, in the current directory (a logbook): pick the tire size,\n"
    "type the weights of rider and bike, and the ideal pressure is shown. Esc returns to\n"
    "vltrlog. /B chooses the monochrome colours.\n";

enum class SaveAnswer { kSaved, kLeave, kStay };

// Esc on a changed form: Yes appends it to the record file and a fresh form follows.
SaveAnswer AskToSave(Calculator& c) {
  forms::FormSession& s = c.form;
  const int answer = forms::AskSaveChangedForm();
  (void)services::ShowScreen(kKeyLineScreen, c.library);
  if (answer == 2) return SaveAnswer::kStay;
  if (answer == 0) return SaveAnswer::kLeave;
  if (!forms::TakesNewRecord(s.recordCount)) {
    console::ClearKeyQueue();
    (void)services::ShowScreen("32KLIMIT", c.general);
    console::WaitAnyKey();
    return SaveAnswer::kLeave;
  }
  // A write that the error trap abandoned keeps the form as it is, still marked changed.
  if (auto stored = forms::StoreRecord(s, s.recordCount + 1); !stored) {
    forms::TellFailure(stored.failure());
    return SaveAnswer::kStay;
  }
  s.recordCount = forms::SlotRecordCount(s, 1);
  s.formChanged = false;
  return SaveAnswer::kSaved;
}

}  // namespace

bool StartCalculator(Calculator& c) {
  if (!forms::OpenFormProgram(c, kFiles)) return false;
  ShowBlankForm(c);
  return true;
}

void ShowBlankForm(Calculator& c) {
  forms::FormSession& s = c.form;
  (void)services::ShowScreen(kFiles.background, c.library);
  for (int f = 1; f <= forms::FieldCount(s); ++f)
    if (forms::FieldWord(s, 1, f, forms::dw::kType) == forms::ft::kChoice)
      forms::SetCellInt(s, f, 1, 0);
  s.formChanged = false;
  (void)services::ShowScreen(kKeyLineScreen, c.library);
  ShowCannotBlock();
}

TirePressure RecomputePressure(const forms::FormSession& s) {
  auto info = [&](int f) { return forms::FieldInfo(s, f); };
  const forms::FieldInfoData tire = info(field::kTireType), rider = info(field::kRiderWeight),
                             bike = info(field::kBikeWeight);
  const std::string tireText = forms::FieldText(tire.row, tire.first, tire.last);
  const double riderWeight = forms::Val(forms::NumericText(rider.row, rider.first, rider.last));
  const double bikeWeight = forms::Val(forms::NumericText(bike.row, bike.first, bike.last));
  return UpdateTirePressure(tireText, riderWeight, bikeWeight);
}

void RunFormLoop(Calculator& c) {
  forms::FormSession& s = c.form;
  int f = 1;
  forms::Visit previous;
  bool savedShown = false;
  for (;;) {
    const forms::Visit v = forms::VisitField(s, f, previous);
    if (savedShown) {  // the word that the form was saved stays until the next move
      (void)services::ShowScreen(kKeyLineScreen, c.library);
      savedShown = false;
    }
    RecomputePressure(s);
    const forms::EditExit& exit = v.exit;
    if (exit.code == console::scan::kF1) {
      services::ShowHelp(kFiles.form, c.general, c.library, "TPKEYS");
      continue;
    }
    if (exit.IsKey(console::ch::kEsc)) {
      if (!s.formChanged) return;
      switch (AskToSave(c)) {
        case SaveAnswer::kLeave: return;
        case SaveAnswer::kStay: continue;
        case SaveAnswer::kSaved:
          ShowBlankForm(c);
          services::ShowNotice("Saved.  A new form is ready; Esc leaves.");
          savedShown = true;
          f = 1;
          previous = {};
          continue;
      }
    }
    if (const int next = forms::NextField(s, f, exit, v.cursorColumn)) f = next;
    previous = v;
  }
}

int Main(int argc, char** argv) {
  Calculator c;
  return forms::RunFormProgram(argc, argv, "vltrtp", kUsage, c, [&] { return StartCalculator(c); },
                               [&] { RunFormLoop(c); });
}

}  // namespace tirecalc
