#include "gearcalc/vltrgc.h"

#include <algorithm>
#include <array>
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
#include "gearcalc/printflow.h"
#include "gearcalc/wide_cogs.h"
#include "gearcalc/wide_layout.h"

namespace gearcalc {
namespace {

namespace scan = console::scan;
namespace ch = console::ch;

constexpr const char* kUsage =
    "Usage: vltrgc [/B]\n"
    "The gear calculator, in the current directory (a logbook): gear inch, feet per\n"
    "revolution and miles per hour tables of gear sets kept in VLTRGC.DAT, and the gear\n"
    "inch graphs printed to printer 1 (VLTR_LPT1) or a file. Esc returns to vltrlog.\n"
    "/B chooses the monochrome colours.\n";

std::string TextOf(const forms::FormSession& s, int f) {
  const forms::FieldInfoData i = forms::FieldInfo(s, f);
  return forms::FieldText(i.row, i.first, i.last);
}

double NumberOf(const forms::FormSession& s, int f) {
  const forms::FieldInfoData i = forms::FieldInfo(s, f);
  return forms::Val(forms::NumericText(i.row, i.first, i.last));
}

// The counts take 1 to 13 cogs and 1 to 5 chainrings, the sizes of the tables (a blank
// count is taken: nothing is in use yet); row 25 says so with the range.
std::string CountRange(const forms::FormSession&, int f, double v) {
  if (f != field::kCogCount && f != field::kChainringCount) return {};
  const int most = f == field::kCogCount ? kMaxCogs : kMaxChainrings;
  if (v >= 1 && v <= most) return {};
  return std::string(f == field::kCogCount ? "Cogs in use" : "Chainrings") + " are 1 to " +
         std::to_string(most) + ".";
}

bool FieldInUse(int f, const GearSet& set) {
  if (f >= field::kChainring1 && f < field::kCog1)
    return f - field::kChainring1 < ChainringsInUse(set);
  if (f >= field::kCog1 && f <= field::kLastWide) return f - field::kCog1 < CogsInUse(set);
  return true;
}

// Moves on from a field not in use in the direction of the last movement; once round the
// form at most, so that a form with no field in use cannot hold the loop.
int SkipUnused(int f, bool backwards, const GearSet& set, int fieldCount) {
  for (int g = f, steps = 0; steps < fieldCount; ++steps) {
    if (FieldInUse(g, set)) return g;
    if (backwards) g = g > 1 ? g - 1 : fieldCount;
    else g = g < fieldCount ? g + 1 : 1;
  }
  return f;
}

// The tables with the counts the form holds now (the values stay as last worked out).
bool CountsInUse(Calculator& c, GearSet& set) {
  set = GearSetShown(c);
  c.tables.cogCount = CogsInUse(set);
  c.tables.chainringCount = ChainringsInUse(set);
  return c.tables.cogCount > 0 && c.tables.chainringCount > 0;
}

void DrawTablesOfSet(Calculator& c) {
  const GearSet set = GearSetShown(c);
  c.tables = ComputeGearTables(set);
  if (c.tables.cogCount == 0 || c.tables.chainringCount == 0) return;
  DrawGrid(c.tables.chainringCount, c.tables.cogCount);
  BlankUnusedCogRows(c.tables.cogCount);
  ShowGearInchTable(c.tables);
}

// The background with empty fields; the counters are the caller's.
void ShowBlankForm(Calculator& c) {
  (void)services::ShowScreen(kFiles.background, c.library);
  // The background lays the table out for ten cogs: the fields go back to their rows.
  PlaceCogFields(c, false);
  c.wideShown = false;
  c.wideCogs = {};
  const forms::FieldInfoData cog1 = forms::FieldInfo(c.form, field::kCog1);
  c.fieldColour = console::CellAttr(console::CellAt(cog1.row, cog1.first));
  c.areaColour = console::CellAttr(console::CellAt(cog1.row + 1, cog1.first));
  c.form.formChanged = false;
  c.tables = GearTables{};
  ++c.formsShown;
}

void ShowNewSet(Calculator& c) {
  c.currentGearSet = c.gearSetCount + 1;
  c.newSetShown = true;
  ShowBlankForm(c);
}

// Shows record r, deleted or not, with its grid and gear inch table.
void ShowStoredSet(Calculator& c, int r) {
  forms::FormSession& s = c.form;
  c.currentGearSet = r;
  c.newSetShown = false;
  ShowBlankForm(c);
  if (!forms::ReadRecord(s, 1, r)) return;
  for (int f = 1; f <= forms::FieldCount(s); ++f) forms::ShowField(s, f, true);
  if (WideLayout(CogsInUse(GearSetOnScreen(s)))) {
    if (auto wide = ReadWideCogs(r)) c.wideCogs = *wide;
    else forms::TellFailure(wide.failure());
    LayOutCogs(c, true);
  }
  DrawTablesOfSet(c);
}

bool DeletedAt(Calculator& c, int r) {
  return forms::ReadRecord(c.form, 1, r) && DeletedSetRead(c.form);
}

void FullFileNotice(Calculator& c) {
  console::ClearKeyQueue();
  (void)services::ShowScreen("32KLIMIT", c.general);
  console::WaitAnyKey();
}

enum class Outcome { kDone, kNotDone, kLeave };

// Whether a set was written; when not, the rider is told why (unless the trap did).
bool Stored(const services::Result<void>& written) {
  if (written) return true;
  forms::TellFailure(written.failure());
  return false;
}

// Cogs 11 to 13 beside record r (none for a set of ten or fewer), then the record: a set
// is never stored without the cogs it has.
bool StoreSet(Calculator& c, int r) {
  const WideCogs wide = WideLayout(CogsInUse(GearSetOnScreen(c.form))) ? c.wideCogs : WideCogs{};
  return Stored(WriteWideCogs(r, wide)) && Stored(forms::StoreRecord(c.form, r));
}

// F2. A write that the error trap abandoned leaves the form as it was, still changed.
Outcome Save(Calculator& c) {
  forms::FormSession& s = c.form;
  if (!c.newSetShown) {
    // Writing a stored set back appends nothing, so a full file does not stop it.
    if (!StoreSet(c, c.currentGearSet)) return Outcome::kNotDone;
    s.formChanged = false;
    return Outcome::kDone;
  }
  if (!forms::TakesNewRecord(c.gearSetCount)) {
    FullFileNotice(c);
    return Outcome::kLeave;
  }
  const int r = c.gearSetCount + 1;
  if (!StoreSet(c, r)) return Outcome::kNotDone;
  c.gearSetCount = r;
  ShowBlankForm(c);
  c.currentGearSet = r;  // the blank form stands after the set just saved
  services::ShowNotice("Saved.  It is gear set " + std::to_string(r) +
                       "; F3 shows it, the form is ready for the next one.");
  s.noticeShown = true;
  return Outcome::kDone;
}

// Shift-F2: the form as a new set; it stays on screen as a copy.
Outcome SaveAsNew(Calculator& c) {
  if (!forms::TakesNewRecord(c.gearSetCount)) {
    FullFileNotice(c);
    return Outcome::kLeave;
  }
  if (!StoreSet(c, c.gearSetCount + 1)) return Outcome::kNotDone;
  ++c.gearSetCount;
  c.form.formChanged = false;
  return Outcome::kDone;
}

// Before F3, F4 and leaving: kDone goes on (saved or not), kNotDone stops the key.
Outcome AskToSave(Calculator& c) {
  if (!c.form.formChanged) return Outcome::kDone;
  const int answer = forms::AskSaveChangedForm();
  (void)services::ShowScreen(kKeyLineScreen, c.library);
  if (answer == 2) return Outcome::kNotDone;
  if (answer == 0) return Outcome::kDone;
  return Save(c);
}

Outcome PreviousSet(Calculator& c) {
  const Outcome asked = AskToSave(c);
  if (asked != Outcome::kDone) return asked;
  // The blank form after a save stands after the set just saved: F3 shows that set.
  const int from = c.newSetShown ? c.gearSetCount + 1 : c.currentGearSet;
  c.newSetShown = false;
  if (from > 1) {
    int r = from - 1;
    while (DeletedAt(c, r) && r > 1) --r;
    ShowStoredSet(c, r);
  } else {
    ShowNewSet(c);
  }
  return Outcome::kDone;
}

Outcome NextSet(Calculator& c) {
  const Outcome asked = AskToSave(c);
  if (asked != Outcome::kDone) return asked;
  // From the blank form, whichever set it stands after, the next set is the first.
  int r = c.newSetShown ? c.gearSetCount + 1 : c.currentGearSet;
  c.newSetShown = false;
  if (r < c.gearSetCount) {
    ++r;
    while (r <= c.gearSetCount && DeletedAt(c, r)) ++r;
    if (r > c.gearSetCount) ShowNewSet(c);
    else ShowStoredSet(c, r);
  } else if (r == c.gearSetCount || c.gearSetCount == 0) {
    ShowNewSet(c);
  } else {
    ShowStoredSet(c, 1);
  }
  return Outcome::kDone;
}

// F7. While a new set is shown there is nothing stored to delete: only the error tone, so
// that the set just saved (the blank form's current set) is never deleted by it.
void DeleteSet(Calculator& c) {
  if (c.newSetShown) {
    console::BeepError();
    return;
  }
  console::Locate(25, 2);
  console::PrintColored(kDeleteQuestion, 112);
  console::Locate(25, 58);
  // Only Y deletes: any other key, the blank included, keeps the set.
  const console::KeyEvent k = console::WaitKey();
  (void)services::ShowScreen(kKeyLineScreen, c.library);
  if (!k.IsChar('Y') && !k.IsChar('y')) return;
  forms::FormSession& s = c.form;
  const int r = c.currentGearSet;
  // The stored set is marked, not what the form may hold since.
  if (!forms::ReadRecord(s, 1, r)) return;
  forms::SetCellText(s, field::kTitle1, 1, "!");
  s.record[1][0] = '!';
  if (!Stored(forms::WriteRecord(s, 1, r))) return;
  console::BeepError();
  if (r == c.gearSetCount) {
    --c.gearSetCount;  // the next new set takes its place
    ShowNewSet(c);
  } else {
    ShowStoredSet(c, r + 1);
  }
}

void ShowTableKey(Calculator& c, GearTable table) {
  GearSet set;
  if (CountsInUse(c, set)) ShowTable(table, c.tables);
}

// A teeth field was left: sorted teeth go back into their fields.
void RecomputeTables(Calculator& c) {
  GearSet set = GearSetShown(c);
  bool sorted = false;
  c.tables = RecomputeAfterTeethEdit(set, &sorted);
  if (!sorted) return;
  for (int r = 0; r < ChainringsInUse(set); ++r)
    forms::ShowNumber(c.form, field::kChainring1 + r, set.chainrings[static_cast<size_t>(r)],
                      forms::ft::kInteger);
  for (int k = 0; k < std::min(CogsInUse(set), kFormCogs); ++k)
    forms::ShowNumber(c.form, field::kCog1 + k, set.cogs[static_cast<size_t>(k)],
                      forms::ft::kInteger);
  for (int k = kFormCogs; k < CogsInUse(set); ++k) {
    c.wideCogs[static_cast<size_t>(k - kFormCogs)] = set.cogs[static_cast<size_t>(k)];
    ShowWideCog(c, k + 1);
  }
}

// A title line typed full in the middle of a word: the word goes on to the start of the
// next line, as text wraps, and typing goes on after it.
void WrapTitleWord(Calculator& c, int f) {
  forms::FormSession& s = c.form;
  const forms::FieldInfoData line = forms::FieldInfo(s, f), next = forms::FieldInfo(s, f + 1);
  const std::string text = TextOf(s, f);
  const size_t blank = text.find_last_of(' ');
  if (text.empty() || text.back() == ' ' || blank == std::string::npos) return;
  const std::string word = text.substr(blank + 1);
  std::string moved = word + TextOf(s, f + 1);
  moved.resize(static_cast<size_t>(next.last - next.first + 1), ' ');
  console::Locate(line.row, line.first + static_cast<int>(blank) + 1);
  console::PrintColored(std::string(word.size(), ' '), console::kKeepColour);
  console::Locate(next.row, next.first);
  console::PrintColored(moved, console::kKeepColour);
  s.startColumn = next.first + static_cast<int>(word.size());
}

bool MovesBackwards(int code) {
  return code == scan::kUp || code == scan::kLeft || code == scan::kShiftTab ||
         code == scan::kCtrlEnd;
}

}  // namespace

GearSet GearSetOnScreen(const forms::FormSession& s) {
  GearSet g;
  for (int k = 0; k < 3; ++k) g.titles[static_cast<size_t>(k)] = TextOf(s, field::kTitle1 + k);
  g.cogCount = TeethFromField(NumberOf(s, field::kCogCount));
  g.chainringCount = TeethFromField(NumberOf(s, field::kChainringCount));
  g.wheelDiameter = NumberOf(s, field::kWheelDiameter);
  g.cadence = NumberOf(s, field::kCadence);
  g.markBadCombinations = TextOf(s, field::kMarkBadCombinations);
  for (int r = 0; r < kMaxChainrings; ++r)
    g.chainrings[static_cast<size_t>(r)] = TeethFromField(NumberOf(s, field::kChainring1 + r));
  for (int k = 0; k < kFormCogs; ++k)
    g.cogs[static_cast<size_t>(k)] = TeethFromField(NumberOf(s, field::kCog1 + k));
  return g;
}

GearSet GearSetShown(const Calculator& c) {
  GearSet g = GearSetOnScreen(c.form);
  for (int k = 0; k < kWideCogs; ++k)
    g.cogs[static_cast<size_t>(kFormCogs + k)] = c.wideCogs[static_cast<size_t>(k)];
  return g;
}

bool DeletedSetRead(const forms::FormSession& s) {
  const std::string title = forms::CellText(s, field::kTitle1, 1);
  return (!title.empty() && title[0] == '!') || forms::IsDeleted(s, 1);
}

bool StartCalculator(Calculator& c) {
  if (!forms::OpenFormProgram(c, kFiles)) return false;
  c.form.fieldRange = CountRange;
  for (int k = 0; k < kFormCogs; ++k)
    c.formCogRows[static_cast<size_t>(k)] = forms::FieldInfo(c.form, field::kCog1 + k).row;
  const int count = c.form.recordCount;
  c.gearSetCount = count;
  if (!forms::TakesNewRecord(count)) ShowStoredSet(c, count);
  else ShowNewSet(c);
  (void)services::ShowScreen(kKeyLineScreen, c.library);
  return true;
}

void RunFormLoop(Calculator& c) {
  forms::FormSession& s = c.form;
  // Cogs 11 to 13 follow the form's last field.
  const int fieldCount = field::kLastWide;
  int f = 1;
  bool backwards = false;
  forms::Visit previous;
  for (;;) {
    f = SkipUnused(f, backwards, GearSetOnScreen(s), fieldCount);
    const forms::Visit v =
        f >= field::kCog11 ? VisitWideCog(c, f, previous) : forms::VisitField(s, f, previous);
    previous = v;
    if (s.noticeShown) {  // the word that the set was saved stays until the next key
      (void)services::ShowScreen(kKeyLineScreen, c.library);
      s.noticeShown = false;
    }
    const int code = v.exit.code;
    if (f == field::kCogCount || f == field::kChainringCount) {
      const GearSet set = GearSetOnScreen(s);
      const bool wide = WideLayout(CogsInUse(set));
      if (f == field::kCogCount && wide != c.wideShown) {
        LayOutCogs(c, wide);
        DrawTablesOfSet(c);
      }
      // The grid follows either count, so that rows of cogs newly in use get their lines.
      if (f == field::kChainringCount || v.changed)
        DrawGrid(ChainringsInUse(set), CogsInUse(set));
      if (f == field::kCogCount) BlankUnusedCogRows(CogsInUse(set));
    } else if (IsTeethField(f)) {
      RecomputeTables(c);
    } else if ((f == field::kTitle1 || f == field::kTitle2) && forms::MovedOnItsOwn(v.exit)) {
      WrapTitleWord(c, f);
    }

    Outcome outcome = Outcome::kDone;
    const int formsShown = c.formsShown;
    switch (code) {
      case scan::kF1: services::ShowHelp(kFiles.form, c.general, c.library, "GCKEYS"); break;
      case scan::kF2: outcome = Save(c); break;
      case scan::kShiftF2: outcome = SaveAsNew(c); break;
      case scan::kF3: outcome = PreviousSet(c); break;
      case scan::kF4: outcome = NextSet(c); break;
      case scan::kF5: ShowTableKey(c, GearTable::kGearInches); break;
      case scan::kF6: ShowTableKey(c, GearTable::kFeetPerRev); break;
      case scan::kF7: DeleteSet(c); break;
      case scan::kF8: ShowTableKey(c, GearTable::kMilesPerHour); break;
      case scan::kF9: {
        GearSet set;
        if (CountsInUse(c, set)) PrintGearGraphs(set, c.tables);
        break;
      }
      case scan::kShiftF3:
      case scan::kShiftF4: break;
      default:
        if (v.exit.IsKey(ch::kEsc)) {
          if (!s.formChanged) return;
          const Outcome asked = AskToSave(c);
          if (asked == Outcome::kLeave) return;
          // No leaves; Yes saves and stays; Esc stays.
          if (asked == Outcome::kDone && s.formChanged) return;
          break;
        }
        int next = f >= field::kCog11 ? WideCogMove(f, v.exit)
                                      : forms::NextField(s, f, v.exit, v.cursorColumn);
        // The form's own moves end at cog 10: on a wider set cogs 11 to 13 come after it.
        if (next != 0 && c.wideShown) {
          if (f == field::kLast && next == 1 && !MovesBackwards(code)) next = field::kCog11;
          else if (code == scan::kCtrlEnd || (f == 1 && MovesBackwards(code) && next == field::kLast))
            next = field::kLastWide;
        }
        if (next) {
          backwards = MovesBackwards(code);
          f = next;
        }
        break;
    }
    if (outcome == Outcome::kLeave) return;
    // Another set or a new blank form: editing starts again at its first field.
    if (c.formsShown != formsShown) {
      f = 1;
      backwards = false;
      previous = {};
    }
  }
}

int Main(int argc, char** argv) {
  Calculator c;
  return forms::RunFormProgram(argc, argv, "vltrgc", kUsage, c, [&] { return StartCalculator(c); },
                               [&] { RunFormLoop(c); });
}

}  // namespace gearcalc
