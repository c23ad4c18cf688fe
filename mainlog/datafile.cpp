// The data-file session: the key loop around the forms engine.
#include "mainlog/datafile.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console/console.h"
#include "services/logbook_lock.h"
#include "services/program.h"
#include "services/help.h"
#include "console/keys.h"
#include "services/printer.h"
#include "console/screen.h"
#include "services/screenlib.h"
#include "console/tones.h"
#include "forms/editor.h"
#include "forms/form_program.h"
#include "forms/index.h"
#include "forms/search.h"
#include "mainlog/computed_fields.h"
#include "import/kept_shelf.h"
#include "mainlog/ride_list.h"
#include "mainlog/ride_view_screen.h"
#include "ridestudy/logbook_loads.h"
#include "services/calendar.h"
#include "records/installed.h"
#include "records/record_file.h"
#include "services/text.h"

namespace mainlog {
namespace {

using console::KeyEvent;
namespace scan = console::scan;
namespace ch = console::ch;

constexpr const char* kDeleteQuestion =
    "                DELETE this Record!  Are you sure? (Y/N)                      ";
constexpr const char* kSavingIndexes =
    "                  Saving Index Files.  Please stand by...                     ";
constexpr const char* kNothingToDelete =
    "This form is not stored yet: there is no record to delete.  Press any key...";

// The Ride form's key line also names the list of rides and the ride's view; a library
// without that line shows the common one.
void FunctionKeys(const forms::FormSession& s) {
  if (s.name == "RIDE" && forms::ShowGeneralScreen(s, "RIDEKEY")) return;
  (void)forms::ShowGeneralScreen(s, "FUNKEY");
}

// The ride form's percentages, by the names of their fields.
std::string RideRange(const forms::FormSession& s, int f, double v) {
  if (s.name != "RIDE") return {};
  static constexpr struct {
    const char* field;
    const char* words;
  } kPercentages[] = {{"HILLS", "Hills"}, {"DRAFTING", "Drafting"}, {"HUMIDITY", "Humidity"}};
  const std::string name = forms::FieldName(s, 1, f);
  for (const auto& p : kPercentages)
    if (name == p.field && (v < 0 || v > 100))
      return std::string(p.words) + " is a percentage: 0 to 100.";
  return {};
}


// The weekday name beside a ride's date follows the record shown.
void AfterShowing(forms::FormSession& s) {
  if (s.name != "RIDE") return;
  int w = s.currentRecord <= s.recordCount ? forms::CellInt(s, kRideWeekday, 1) : 0;
  ShowDayName(w);
}

void BlankRecord(forms::FormSession& s) {
  mainlog::StartNewRecord(s);
  s.newRecord = true;
}

bool IsLive(forms::FormSession& s, int r) {
  return forms::ReadRecord(s, 1, r) && !forms::IsDeleted(s, 1);
}

void Show(forms::FormSession& s, int r) {
  s.currentRecord = r;
  forms::ShowRecord(s, 1, r, 0);
  AfterShowing(s);
}

// A limit screen of the general library: one key, then the session ends.
void LimitNotice(const forms::FormSession& s, const char* screen) {
  console::ClearKeyQueue();
  (void)forms::ShowGeneralScreen(s, screen);
  console::WaitAnyKey();
}

// A full file: the library's screen says "32,765 records", which is right only for that many;
// a file made longer elsewhere is told with its own count.
void FileFullNotice(const forms::FormSession& s) {
  if (s.recordCount == forms::kFullFileRecords) return LimitNotice(s, "32KLIMIT");
  const long n = s.file[1].Count();  // all of them: past the 32,767 a session reaches too
  const std::string count = std::to_string(n / 1000) + "," + std::to_string(1000 + n % 1000).substr(1);
  console::ClearKeyQueue();
  services::TellAndWait(s.fileName[1] + ".DAT is full: it holds " + count + " records, no more can be added.");
}

// Whether a record was written; when not, the rider is told why (unless the trap did).
bool Stored(const services::Result<void>& written) {
  if (written) return true;
  forms::TellFailure(written.failure());
  return false;
}

// A word on row 25 that the form was stored; the key line comes back at the next key.
void TellSaved(forms::FormSession& s, const std::string& text) {
  services::ShowNotice(text);
  s.noticeShown = true;
}

// The record count has reached what the loaded indexes can hold.
bool AtIndexCapacity(const forms::FormSession& s) {
  return s.indexCapacity > 0 && s.recordCount >= s.indexCapacity;
}

// The thresholds that held today before the Personal file's record is stored; none for
// another file (or a threshold file that cannot be read, which the store then leaves alone).
std::optional<ridestudy::Threshold> ThresholdsBeforeStoring(const forms::FormSession& s) {
  if (s.name != "SYSTEM") return std::nullopt;
  auto kept = ridestudy::LoadThresholds();
  if (!kept) return std::nullopt;
  return kept->On(services::DateToSerial(services::TodayText()));
}

// A changed threshold of the Personal file's record 1 (the one the suite reads) is kept with
// the day from which it holds, so that older rides keep theirs.
void KeepThresholds(int record, const std::optional<ridestudy::Threshold>& before) {
  if (!before || record != 1) return;
  if (auto kept = ridestudy::KeepThresholdsChange(services::DateToSerial(services::TodayText()), *before); !kept)
    services::TellAndWait(kept.message() + "  Press a key.");
}

// F2: true when the session ends (a limit was reached). A full file refuses a new record
// only: a stored one shown is written back in its place.
bool StoreForm(forms::FormSession& s) {
  const auto thresholds = ThresholdsBeforeStoring(s);
  // A form shown past the last record is a new one, whatever the flag says.
  const bool isNew = s.newRecord || s.currentRecord > s.recordCount;
  if (isNew && !forms::TakesNewRecord(s.recordCount)) {
    FileFullNotice(s);
    return true;
  }
  if (isNew) {
    const int r = s.recordCount + 1;
    if (!Stored(forms::StoreRecord(s, r))) return false;
    KeepThresholds(r, thresholds);
    s.recordCount = r;
    s.currentRecord = r;
    s.indexesChanged = true;  // the new key is in the index: saved at the end in any case
    if (AtIndexCapacity(s)) {
      LimitNotice(s, "500LIMIT");
      return true;
    }
    BlankRecord(s);
    s.formChanged = false;
    TellSaved(s, "Saved.  It is record " + std::to_string(r) + "; the form is ready for the next one.");
    return false;
  }
  if (Stored(forms::StoreRecord(s, s.currentRecord))) {
    KeepThresholds(s.currentRecord, thresholds);
    s.indexesChanged = true;
    TellSaved(s, "Saved.");
  }
  s.formChanged = false;
  return false;
}

// Shift-F2: the form as an additional record at the end; the screen keeps it.
bool StoreAsAdditional(forms::FormSession& s) {
  if (!forms::TakesNewRecord(s.recordCount)) {
    FileFullNotice(s);
    return true;
  }
  if (!Stored(forms::StoreRecord(s, s.recordCount + 1))) return false;
  ++s.recordCount;
  s.indexesChanged = true;
  TellSaved(s, "Saved.  The copy is record " + std::to_string(s.recordCount) + ".");
  if (AtIndexCapacity(s)) {
    LimitNotice(s, "500LIMIT");
    return true;
  }
  s.formChanged = false;
  return false;
}

// F3 and F4. Deleted records are passed over in both directions; when no record is left
// in that direction the new blank record is shown, so the form never shows one record's
// values while another record is current.
void Browse(forms::FormSession& s, int d) {
  s.newRecord = false;
  int r;
  if (d < 0) {
    if (s.currentRecord <= 1) return BlankRecord(s);
    r = std::min(s.currentRecord, s.recordCount + 1) - 1;
    while (r >= 1 && !IsLive(s, r)) --r;
    if (r < 1) return BlankRecord(s);
  } else {
    r = s.currentRecord > s.recordCount ? 1 : s.currentRecord + 1;
    while (r <= s.recordCount && !IsLive(s, r)) ++r;
    if (r > s.recordCount) return BlankRecord(s);
  }
  Show(s, r);
}

// F7.
void Delete(forms::FormSession& s) {
  if (s.newRecord || s.currentRecord > s.recordCount || s.currentRecord < 1) {
    // Nothing stored to delete: say so, and leave the file and the form as they are.
    services::ShowMessage(kNothingToDelete);
    console::WaitAnyKey();
    FunctionKeys(s);
    return;
  }
  console::Locate(25, 2);
  console::PrintColored(kDeleteQuestion, 112);
  console::Locate(25, 58);
  // Only Y deletes: any other key, the blank included, keeps the record.
  const KeyEvent k = console::WaitKey();
  FunctionKeys(s);
  if (!k.IsChar('Y') && !k.IsChar('y')) return;
  // Only the status byte changes: the record is read back from the file, so edits made
  // on the screen (a choice already taken into the buffer) are not written with it.
  const int r = s.currentRecord;
  if (!forms::ReadRecord(s, 1, r)) return;
  s.record[1][0] = '!';
  if (!Stored(forms::WriteRecord(s, 1, r))) return;
  console::BeepError();
  s.formChanged = false;
  if (r == s.recordCount) {
    // The last record: the next record stored takes its number.
    --s.recordCount;
    return BlankRecord(s);
  }
  int next = r + 1;
  while (next <= s.recordCount && !IsLive(s, next)) ++next;
  if (next > s.recordCount) return BlankRecord(s);
  Show(s, next);
}

// F8: the form on printer 1, with three lines above and four below, in plain characters
// unless the IBM set was asked for (a printer without it prints line characters as
// garbage); row 25 then says where it went.
void PrintForm(forms::FormSession& s) {
  // The key line (the common one from column 2, the Ride form's from column 1) is not printed.
  if (console::ReadScreenText(25, 2, 1) == "F" || console::ReadScreenText(25, 1, 2) == "F1") {
    console::Locate(25, 1);
    console::PrintColored(std::string(80, ' '), 7);
  }
  if (!services::PrinterReady(1)) {
    services::TellAndWait(services::PrinterNotReadyMessage(1));
    FunctionKeys(s);
    return;
  }
  const bool ibm = services::IbmCharactersAskedFor(1);
  std::vector<std::string> lines(3);
  for (int r = 1; r <= console::kRows; ++r) {
    std::string row;
    for (int c = 1; c <= console::kCols; ++c) {
      const auto ch = static_cast<unsigned char>(console::CellChar(console::CellAt(r, c)));
      row += ibm ? static_cast<char>(ch) : services::PlainPrinterChar(ch);
    }
    lines.push_back(row);
  }
  lines.insert(lines.end(), 4, "");
  auto printed = services::PrintLines(1, lines);
  if (!printed) services::TellAndWait(printed.message());
  FunctionKeys(s);
  if (printed) {
    // The key line comes back at the next key.
    services::ShowNotice(services::PrintedMessage(1));
    s.noticeShown = true;
  }
}

// The save question on row 25: 1 Yes, 0 No, 2 Esc.
int SaveQuestion(const forms::FormSession& s, int lastColumn) {
  int a = forms::AskSaveChangedForm(lastColumn);
  FunctionKeys(s);
  return a;
}

// Esc outside criteria entry: true when the session ends.
bool Leave(Vltrlog& p) {
  forms::FormSession& s = p.forms;
  if (!s.formChanged) return true;
  switch (SaveQuestion(s, 80)) {
    case 0: return true;
    case 1: return StoreForm(s);
    default: return false;
  }
}

enum class Next { kSameField, kFirstField, kEnd };

constexpr int kRideListKey = scan::kAltL, kRideViewKey = scan::kAltV;

// Alt-L: the list of rides; the ride chosen is shown in the form.
void OpenRideList(Vltrlog& p) {
  forms::FormSession& s = p.forms;
  // The session writes its records straight into the file: the list reads them there.
  auto rides = records::ReadWholeFile("RIDE.DAT", records::ride::kLength);
  if (!rides) return services::TellAndWait(rides.message() + "  Press a key.");
  auto thresholds = ridestudy::LoadThresholds();
  if (!thresholds) return services::TellAndWait(thresholds.message() + "  Press a key.");
  const auto shelf = KeptShelfOrTell();
  const auto rows = RideRows(*rides, ReadRideNames(), shelf.get());
  const auto loadOf = [&](const RideRow& row) {
    return ridestudy::LoadOfRide(rides->Record(row.record), *thresholds, shelf.get());
  };
  const auto chosen = ChooseRideFromList(rows, s.currentRecord, loadOf, p.startup.colours);
  // Esc leaves the form as it was (the list restores the screen).
  if (!chosen || *chosen < 1 || *chosen > s.recordCount || !IsLive(s, static_cast<int>(*chosen))) return;
  s.newRecord = false;
  Show(s, static_cast<int>(*chosen));
}

Next HandleKey(Vltrlog& p, int f, const forms::EditExit& exit) {
  forms::FormSession& s = p.forms;
  const int code = exit.code;
  const bool esc = exit.IsKey(ch::kEsc);
  bool ended = false;
  if (s.mode == forms::EntryMode::kCriteria) {
    if (esc) {
      forms::LeaveCriteriaEntry(s);
      AfterShowing(s);
      return Next::kFirstField;
    }
    if (code == scan::kF1) services::ShowHelp(s.name, p.general, p.formLibrary);
    if (code == scan::kShiftF3 || code == scan::kShiftF4) {
      forms::SearchKey(s, code == scan::kShiftF4 ? 1 : -1);
      AfterShowing(s);
      return Next::kFirstField;
    }
    return Next::kSameField;  // F2 to F9 wait until the criteria are searched for
  }
  if (esc) return Leave(p) ? Next::kEnd : Next::kSameField;
  switch (code) {
    case scan::kF1: services::ShowHelp(s.name, p.general, p.formLibrary); return Next::kSameField;
    case scan::kF2: return StoreForm(s) ? Next::kEnd : Next::kFirstField;
    case scan::kShiftF2: return StoreAsAdditional(s) ? Next::kEnd : Next::kSameField;
    case scan::kF3:
    case scan::kF4: {
      if (AskToSave(p, ended) == 2) return Next::kSameField;
      if (ended) return Next::kEnd;
      Browse(s, code == scan::kF4 ? 1 : -1);
      return Next::kFirstField;
    }
    case scan::kF5: forms::ClearField(s, f); return Next::kSameField;
    case scan::kF6: {
      if (AskToSave(p, ended) == 2) return Next::kSameField;
      if (ended) return Next::kEnd;
      BlankRecord(s);
      s.formChanged = false;
      forms::EndSearching(s);
      return Next::kFirstField;
    }
    case scan::kF7: Delete(s); return Next::kFirstField;
    case kRideListKey: {
      if (s.name != "RIDE") return Next::kSameField;
      if (AskToSave(p, ended) == 2) return Next::kSameField;
      if (ended) return Next::kEnd;
      OpenRideList(p);
      FunctionKeys(s);
      return Next::kFirstField;
    }
    case kRideViewKey:
      if (s.name != "RIDE") return Next::kSameField;
      ShowRideOfRecord(s.newRecord ? 0 : s.currentRecord, p.startup.colours);
      FunctionKeys(s);
      return Next::kSameField;
    case scan::kF8: PrintForm(s); return Next::kSameField;
    case scan::kF9: {
      if (AskToSave(p, ended) == 2) return Next::kSameField;
      if (ended) return Next::kEnd;
      if (s.name == "RIDE") ShowDayName(0);
      forms::StartCriteriaEntry(s);
      return Next::kFirstField;
    }
    case scan::kShiftF3:
    case scan::kShiftF4: {
      const int d = code == scan::kShiftF4 ? 1 : -1;
      if (forms::IsLookupMode(s.mode)) {
        forms::LookupSearchKey(s, f, d);
        return Next::kSameField;
      }
      if (s.mode != forms::EntryMode::kSearching) return Next::kSameField;
      if (AskToSave(p, ended) == 2) return Next::kSameField;
      if (ended) return Next::kEnd;
      forms::SearchKey(s, d);
      AfterShowing(s);
      return Next::kFirstField;
    }
    default: return Next::kSameField;
  }
}

}  // namespace

void StartNewRecord(forms::FormSession& s) {
  forms::NewBlankRecord(s);
  s.currentRecord = s.recordCount + 1;
}

int AskToSave(Vltrlog& p, bool& ended) {
  forms::FormSession& s = p.forms;
  ended = false;
  if (!s.formChanged) return 0;
  switch (SaveQuestion(s, 79)) {
    case 1:
      ended = StoreForm(s);
      s.formChanged = false;
      return 1;
    case 0: s.formChanged = false; return 0;
    default: return 2;
  }
}

void RunDataFile(Vltrlog& p, std::string_view base) {
  // The logbook is changed only here: the exclusive lock for the session, shared again after.
  const services::WriteAccess writing("vltrlog");
  if (!writing.ok()) {
    services::TellAndWait(writing.message());  // any key goes on
    return;
  }
  forms::FormSession& s = p.forms;
  s.indexesChanged = false;
  forms::CloseForm(s);
  p.formLibrary = services::LoadLibrary("VLTRLOG.VLL", services::LibraryWordsForFile("VLTRLOG.VLL"));
  const std::string name = services::Upper(base);
  s.screens.general = &p.general;
  s.screens.forms = &p.formLibrary;
  s.computeFields = ComputeFields;
  s.fieldRange = RideRange;
  s.colours = p.startup.colours;
  s.mode = s.rememberedMode = forms::EntryMode::kEditing;
  s.formChanged = false;
  s.criteria.Clear();
  // A form or screen that cannot be used says so and waits, so the menu does not cover it.
  const auto opened = forms::OpenForm(s, name);
  if (!opened) {
    // A missing form goes to the error trap, as every missing file of a session does.
    if (!opened.failure().shown && opened.failure().number == services::kFileNotFoundError)
      services::TrapError(services::kFileNotFoundError, name + ".FRM");
    else
      forms::TellFailure(opened.failure());
    return;
  }
  if (!opened->notice.empty()) services::TellAndWait(opened->notice + "  Press a key.");
  p.sessionOpened = true;
  forms::LoadIndexes(s);
  s.newRecord = true;
  // A file made longer than a full one elsewhere opens on its last record: no new one fits.
  s.currentRecord = s.recordCount > forms::kFullFileRecords ? s.recordCount : s.recordCount + 1;
  // The owner's data is record 1 of the personal file, the one the other programs read: the
  // session opens on it, so that F2 changes it rather than adding a record nobody reads.
  if (name == "SYSTEM" && s.recordCount >= 1) {
    s.currentRecord = 1;
    s.newRecord = false;
  }
  console::SetColour(7, 0);
  console::ClearScreen();
  if (!services::ShowScreen(name, p.formLibrary)) {
    services::TellAndWait("VLTRLOG.VLL has no usable screen for " + name +
                          ": it is missing or damaged.  Press a key.");
    return;
  }
  p.lastFileName = name;
  if (s.currentRecord == s.recordCount + 1) mainlog::StartNewRecord(s);
  else Show(s, s.currentRecord);
  FunctionKeys(s);

  int f = 1;
  forms::Visit v;
  for (;;) {
    v = forms::VisitField(s, f, v);
    if (s.noticeShown) {  // the word that the form was saved stays until the next key
      FunctionKeys(s);
      s.noticeShown = false;
    }
    const int next = forms::NextField(s, f, v.exit, v.cursorColumn);
    if (next != 0) {
      f = next;
      continue;
    }
    const Next what = HandleKey(p, f, v.exit);
    if (what == Next::kEnd) break;
    if (what == Next::kFirstField) f = 1;
    v = forms::Visit{};  // a session key is never replayed over a protected field
  }

  bool indexesSaved = true;
  if (s.indexesChanged) {
    console::Locate(25, 2);
    console::PrintColored(kSavingIndexes, 248);
    console::Refresh();
    indexesSaved = forms::SaveIndexes(s, s.recordCount);
  }
  if (s.file[1].Flush() && indexesSaved) services::MarkFileSettled(s.fileName[1]);
}

}  // namespace mainlog
