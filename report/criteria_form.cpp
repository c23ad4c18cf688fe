#include "report/criteria_form.h"

#include <algorithm>
#include <memory>

#include "console/keys.h"
#include "console/screen.h"
#include "forms/editor.h"
#include "forms/search.h"
#include "picklist/pick_list.h"
#include "report/layout.h"
#include "report/status.h"
#include "services/files.h"
#include "services/program.h"
#include "services/text.h"
#include "records/codec.h"

namespace report {

namespace {

using console::KeyEvent;
namespace ch = console::ch;
namespace scan = console::scan;

// Of the integer types only 3 counts here: 6 is treated as a date and 13 as neither.
bool IsNumeric(int t) { return IsRealType(t) || t == 3; }
bool IsDate(int t) { return t == 6 || t == 15; }

// An empty date: its separators, and blanks where the digits go.
constexpr std::string_view kBlankDate = "  -  -    ";

void BlankField(const FieldDef& f, bool takesDate) {
  const int width = f.last - f.first + 1;
  std::string blank(width, ' ');
  if (IsDate(f.displayType) || takesDate) blank.replace(0, std::min<size_t>(width, kBlankDate.size()), kBlankDate.substr(0, width));
  console::Locate(f.row, f.first);
  console::PrintColored(blank, console::kKeepColour);
}

// The entries of a choice field's look-up file: texts and their record numbers.
void ChoiceEntries(const FieldDef& f, const RelatedForms& related, std::vector<std::string>& texts,
                   std::vector<int>& records) {
  // Entry 0 is the empty choice with record 0, and both lists share their index. An early return
  // leaves just this entry, which PickChoice takes as nothing to pick from.
  texts.assign(1, "");
  records.assign(1, 0);
  if (f.lookForm < 0 || f.lookForm >= static_cast<int>(related.files.size())) return;
  const DataForm& rf = related.forms[f.lookForm];
  if (f.lookField < 1 || f.lookField > rf.Count()) return;
  const FieldDef& g = rf.fields[f.lookField];
  const records::FileView& file = related.files[f.lookForm];
  for (long r = 1; r <= file.Count(); ++r) {
    const std::span<const uint8_t> rec = file.Record(r).Bytes();
    // Skipped records make list position and record number differ: if record 1 is skipped, record
    // 2 becomes entry 1. Hence the numbers are kept beside the texts.
    if (rec[0] == '!') continue;
    std::string t(FieldBytes(g, rec));
    if (t.find_first_not_of(' ') == std::string::npos) t = "-";
    texts.push_back(t);
    records.push_back(static_cast<int>(r));
  }
}

}  // namespace

void ShowScreenImage(std::span<const uint8_t> block) {
  std::vector<int16_t> words = services::WordsFromBytes(block);
  if (words.empty()) return;
  const int offset = static_cast<uint16_t>(words[0]);
  // A row is 80 cells of 2 bytes, so offset 480 gives 480 / 160 + 1 = row 4, with room for 22
  // rows. The division by 80 below drops an incomplete last row.
  const int firstRow = offset / 160 + 1;
  const int cells = static_cast<int>(words.size()) - 1;
  int rows = std::min(cells / 80, 25 - firstRow + 1);
  if (rows <= 0) return;
  std::vector<console::CellWord> cw(words.begin() + 1, words.begin() + 1 + rows * 80);
  console::CopyToScreen(cw, 0, console::ScreenOffset(firstRow, 1), rows * 80, false);
}

namespace {

// What one criteria form needs while it is filled in.
struct CriteriaEditing {
  const console::ColourSet& colours;
  // The caller's object, not a copy, so the pointer in typed still holds once this struct is gone.
  DataForm& form;
  RelatedForms related;
  TypedValues typed;
  // The Match Range box of the search by example keeps its entry in a criteria row.
  std::unique_ptr<forms::FormSession> session = std::make_unique<forms::FormSession>();
  forms::Criteria ranges;
  bool insert = false;
};

KeyEvent ExitKey(const forms::EditExit& x) {
  if (x.code == 1 && x.key.empty()) return KeyEvent::Char(ch::kEsc);
  return x.code == 1 ? KeyEvent{x.key} : KeyEvent::Extended(x.code);
}

void ShowPrompt();

// Month, day and year in their places: a part typed full moves on to the next, and a
// separator typed right then ("03-01-2026") only confirms that; a separator in a part
// ("3/1/26") moves on too. Enter or Tab leaves the field.
forms::EditExit EditDateParts(CriteriaEditing& e, const std::vector<forms::Part>& parts,
                              const forms::ExitKeys& keys, bool& confirmsMove) {
  const int row = console::CursorRow();
  size_t p = 0;
  bool separatorConfirms = false;
  for (;;) {
    console::Locate(row, parts[p].first);
    bool changed = false;
    forms::EditExit x;
    forms::EditLine(changed, x, keys, parts[p].first, parts[p].last, e.insert, confirmsMove);
    confirmsMove = false;
    const bool separator = x.code == 1 && (x.key == "-" || x.key == "/");
    if (separator && separatorConfirms && !changed) {
      separatorConfirms = false;
      continue;
    }
    const bool full = !separator && forms::MovedOnItsOwn(x);
    separatorConfirms = false;
    if (full || separator || x.code == scan::kRight) {
      if (p + 1 == parts.size()) {
        confirmsMove = full;
        return x;
      }
      ++p;
      separatorConfirms = confirmsMove = full;
      continue;
    }
    if (x.code == scan::kLeft && p > 0) {
      --p;
      continue;
    }
    return x;
  }
}

// A field whose typed value the criteria compare with a date: entered as on the ride form,
// month, day and year (two or four digits) in their places, and checked when it is left;
// a date that is none is told and stays to be typed again.
KeyEvent EditDateField(CriteriaEditing& e, const FieldDef& fd, bool& confirmsMove) {
  const auto parts = forms::CompositeParts(forms::ft::kDate, fd.first);
  forms::ExitKeys keys = forms::StandardExitKeys();
  int lo = 32, hi = 126;
  forms::AllowedRange(forms::ft::kDate, lo, hi);
  forms::SetAllowed(keys, lo, hi);
  // The separators end a part (the line editor would take "-" as a minus sign); the
  // character places of two rows that hold only keys of their own are free for them.
  keys[4][0] = '-';
  keys[5][0] = '/';
  bool told = false;
  for (;;) {
    console::Locate(fd.row, fd.first);
    const forms::EditExit x = EditDateParts(e, parts, keys, confirmsMove);
    const KeyEvent k = ExitKey(x);
    if (k.IsChar(ch::kEsc)) return k;  // abandons the report, as from every field
    std::string t = console::ReadScreenText(fd.row, fd.first, static_cast<int>(kBlankDate.size()));
    const int serial = forms::CheckDate(t);
    if (serial != services::kNotADate) {
      if (serial != records::kNoDate) {
        console::Locate(fd.row, fd.first);
        console::PrintColored(t, console::kKeepColour);  // as MM-DD-YYYY
      }
      if (told) ShowPrompt();
      return k;
    }
    services::ShowMessage(services::Trim(t) + " is not a date.  Type it again, or Esc to abandon the report.");
    told = true;
    confirmsMove = false;
  }
}

// A text field edited in place; the key that left it.
KeyEvent EditTextField(CriteriaEditing& e, const FieldDef& fd, bool& confirmsMove) {
  forms::ExitKeys keys = forms::StandardExitKeys();
  int lo = 32, hi = 126;
  forms::AllowedRange(fd.displayType, lo, hi);
  forms::SetAllowed(keys, lo, hi);
  bool changed = false;
  forms::EditExit x;
  forms::EditLine(changed, x, keys, fd.first, fd.last, e.insert, confirmsMove);
  confirmsMove = forms::MovedOnItsOwn(x);
  return ExitKey(x);
}

// A choice field's pick list; the chosen entry shown in the field.
void PickChoice(CriteriaEditing& e, int f, const FieldDef& fd) {
  std::vector<std::string> texts;
  std::vector<int> records;
  ChoiceEntries(fd, e.related, texts, records);
  console::Locate(fd.row, fd.first);
  std::optional<int> choice;
  if (texts.size() > 1) choice = picklist::PickModal(texts, fd.last - fd.first + 1, 25, e.colours);
  if (choice && *choice < static_cast<int>(texts.size())) {
    e.typed.choice[f] = records[*choice];
    // Cut or padded to the field's width so that a longer earlier choice leaves no remains.
    std::string shown = texts[*choice];
    shown.resize(fd.last - fd.first + 1, ' ');
    console::Locate(fd.row, fd.first);
    console::PrintColored(shown, console::kKeepColour);
  }
}

// A field that is not text: a key moves on, or opens the pick list or the Match Range box.
KeyEvent EditOtherField(CriteriaEditing& e, int f, const FieldDef& fd) {
  const int t = fd.displayType;
  console::ShowCursor(true);
  KeyEvent k = console::WaitKey();
  const bool move = k.IsChar(ch::kEnter) || k.IsChar(ch::kTab) || k.IsChar(ch::kEsc) ||
                    k.IsScan(scan::kF2) || k.IsScan(scan::kShiftTab) || k.IsScan(scan::kUp) ||
                    k.IsScan(scan::kDown);
  if (move) return k;
  // Tested on the stored type, because displayType may have become that of the look-up field.
  if (fd.type == forms::ft::kChoice) {
    PickChoice(e, f, fd);
    return KeyEvent::Char(ch::kEnter);
  }
  if (!IsNumeric(t) && !IsDate(t)) return KeyEvent::Char(ch::kEnter);
  // The key that opened the box goes back ahead of those waiting, so 2 then 5 keep their order.
  console::StuffKeys(k.bytes + console::QueuedKeys());
  forms::EditExit x = forms::MatchRange(*e.session, f, t, e.ranges);
  e.typed.hasRange[f] = !e.ranges.text[f].empty();
  e.typed.lower[f] = e.ranges.lower[f];
  e.typed.upper[f] = e.ranges.upper[f];
  // Esc here leaves the box only; passed on as Esc it would abandon the whole form.
  if (x.IsKey(ch::kEsc) || x.code == 1) return KeyEvent::Char(ch::kEnter);
  return KeyEvent::Extended(x.code);
}

// The typed text of every field as the form shows it (the Match Range text for numbers
// and dates).
void ReadTypedTexts(CriteriaEditing& e) {
  for (int k = 1; k <= e.form.Count(); ++k) {
    const FieldDef& fd = e.form.fields[k];
    e.typed.text[k] = console::ReadScreenText(fd.row, fd.first, fd.last - fd.first + 1);
    // A choice keeps its screen text even when it shows a number, since its row in ranges is not
    // filled.
    if (fd.type != forms::ft::kChoice && (IsNumeric(fd.displayType) || IsDate(fd.displayType)))
      e.typed.text[k] = e.ranges.text[k];
  }
}

void ShowPrompt() {
  WriteAt(25, 1, "         Press [F2] to start printing report, [Esc] to abandon report.         ", 30);
}

}  // namespace

services::Result<std::optional<TypedValues>> ShowCriteriaForm(std::string_view name,
                                                              const console::ColourSet& colours,
                                                              DataForm& form, const TypedCheck& check,
                                                              const DateFieldsOf& dateFieldsOf) {
  const std::string screen = std::string(name) + ".SCR";
  if (!services::FileExists(screen)) return services::Fail(NotFoundMessage(screen));
  auto loaded = LoadDataForm(name);
  if (!loaded) return loaded.failure();
  form = std::move(*loaded);
  CriteriaEditing e{colours, form, {}, {}, std::make_unique<forms::FormSession>(), {}, false};
  if (auto r = LinkRelatedForms(form, e.related); !r) return r.failure();
  if (auto r = ReadRelatedFiles(e.related); !r) return r.failure();

  const long size = services::FileSize(services::ResolveDosName(screen)).value_or(0);
  console::ClearScreen();
  if (size >= 8 && (size - 8) / 2 <= kMaxScreenWords) {
    auto block = services::LoadImage(services::ResolveDosName(screen));
    if (block) ShowScreenImage(*block);
  }
  ShowPrompt();
  const int n = form.Count();
  std::vector<bool> takesDate(n + 1, false);
  if (dateFieldsOf)
    for (int f : dateFieldsOf(form))
      if (f >= 1 && f <= n && IsTextLike(form.fields[f].displayType) && form.fields[f].type != forms::ft::kChoice &&
          form.fields[f].last - form.fields[f].first + 1 >= static_cast<int>(kBlankDate.size()))
        takesDate[f] = true;
  for (int f = 1; f <= n; ++f) BlankField(form.fields[f], takesDate[f]);
  e.typed.form = &form;
  e.typed.text.assign(n + 1, "");
  e.typed.lower.assign(n + 1, 0);
  e.typed.upper.assign(n + 1, 0);
  e.typed.hasRange.assign(n + 1, false);
  e.typed.choice.assign(n + 1, 0);
  e.ranges.Clear();
  int f = 1;
  bool confirmsMove = false;  // a field typed full moved on: an Enter next only confirms it
  while (true) {
    const FieldDef& fd = form.fields[f];
    console::Locate(fd.row, fd.first);
    KeyEvent exitKey;
    if (takesDate[f]) {
      exitKey = EditDateField(e, fd, confirmsMove);
    } else if (IsTextLike(fd.displayType) && fd.type != forms::ft::kChoice) {
      exitKey = EditTextField(e, fd, confirmsMove);
    } else {
      confirmsMove = false;
      exitKey = EditOtherField(e, f, fd);
    }
    if (exitKey.IsChar(ch::kEsc)) return std::optional<TypedValues>();
    if (exitKey.IsScan(scan::kF2)) {
      ReadTypedTexts(e);
      const std::optional<DateRefusal> refused = check ? check(e.typed) : std::nullopt;
      if (!refused) break;
      // Told on row 25; the cursor goes back to the first cell of the field to retype it.
      services::ShowMessage(refused->message);
      if (refused->field >= 1 && refused->field <= n) f = refused->field;
      confirmsMove = false;
      continue;
    }
    if (exitKey.IsScan(scan::kCtrlHome)) f = 1;
    else if (exitKey.IsScan(scan::kCtrlEnd)) f = n;
    else if (exitKey.IsScan(scan::kShiftTab) || exitKey.IsScan(scan::kUp)) f = f > 1 ? f - 1 : n;
    else f = f < n ? f + 1 : 1;
  }
  return std::optional<TypedValues>(std::move(e.typed));
}

}  // namespace report
