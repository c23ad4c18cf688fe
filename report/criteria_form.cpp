#include "report/criteria_form.h"

#include <algorithm>
#include <memory>

#include "records/record_file.h"
#include "console/keys.h"
#include "console/screen.h"
#include "forms/editor.h"
#include "forms/search.h"
#include "picklist/pick_list.h"
#include "report/layout.h"
#include "report/status.h"
#include "services/files.h"

namespace report {

namespace {

using console::KeyEvent;
namespace ch = console::ch;
namespace scan = console::scan;

bool IsNumeric(int t) { return IsRealType(t) || t == 3; }
bool IsDate(int t) { return t == 6 || t == 15; }

void BlankField(const FieldDef& f) {
  const int width = f.last - f.first + 1;
  std::string blank(width, ' ');
  if (IsDate(f.displayType)) blank = std::string("  -  -19  ").substr(0, width);
  console::Locate(f.row, f.first);
  console::PrintColored(blank, console::kKeepColour);
}

// The entries of a choice field's look-up file: texts and their record numbers.
void ChoiceEntries(const FieldDef& f, RelatedForms& related, std::vector<std::string>& texts,
                   std::vector<int>& records) {
  texts.assign(1, "");
  records.assign(1, 0);
  if (f.lookForm < 0 || f.lookForm >= static_cast<int>(related.files.size()) ||
      !related.files[f.lookForm])
    return;
  const DataForm& rf = related.forms[f.lookForm];
  if (f.lookField < 1 || f.lookField > rf.Count()) return;
  const FieldDef& g = rf.fields[f.lookField];
  records::RecordFile& file = *related.files[f.lookForm];
  std::vector<uint8_t> rec(rf.recordLength);
  for (long r = 1; r <= file.Count(); ++r) {
    if (!file.Read(r, rec) || rec[0] == '!') continue;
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
  const int firstRow = offset / 160 + 1;
  const int cells = static_cast<int>(words.size()) - 1;
  int rows = std::min(cells / 80, 25 - firstRow + 1);
  if (rows <= 0) return;
  std::vector<console::CellWord> cw(words.begin() + 1, words.begin() + 1 + rows * 80);
  console::CopyToScreen(cw, 0, console::ScreenOffset(firstRow, 1), rows * 80, false);
}

services::Result<std::optional<TypedValues>> ShowCriteriaForm(std::string_view name,
                                                              const console::ColourSet& colours,
                                                              DataForm& form) {
  const std::string screen = std::string(name) + ".SCR";
  if (!services::FileExists(screen)) return services::Fail(NotFoundMessage(screen));
  auto loaded = LoadDataForm(name);
  if (!loaded) return loaded.failure();
  form = std::move(*loaded);
  RelatedForms related;
  if (auto r = LinkRelatedForms(form, related); !r) return r.failure();
  if (auto r = OpenRelatedFiles(related); !r) return r.failure();

  const long size = services::FileSize(services::ResolveDosName(screen));
  console::ClearScreen();
  if (size >= 8 && (size - 8) / 2 <= kMaxScreenWords) {
    auto block = services::LoadImage(services::ResolveDosName(screen));
    if (block) ShowScreenImage(*block);
  }
  WriteAt(25, 1, "         Press [F2] to start printing report, [Esc] to abandon report.         ", 30);
  const int n = form.Count();
  for (int f = 1; f <= n; ++f) BlankField(form.fields[f]);

  TypedValues typed;
  typed.form = &form;
  typed.text.assign(n + 1, "");
  typed.lower.assign(n + 1, 0);
  typed.upper.assign(n + 1, 0);
  typed.hasRange.assign(n + 1, false);
  typed.choice.assign(n + 1, 0);
  // The Match Range box of the search by example keeps its entry in a criteria row.
  auto session = std::make_unique<forms::FormSession>();
  forms::Criteria ranges;
  ranges.Clear();

  int f = 1;
  bool insert = false;
  while (true) {
    const FieldDef& fd = form.fields[f];
    const int t = fd.displayType;
    console::Locate(fd.row, fd.first);
    KeyEvent exitKey;
    if (IsTextLike(t) && fd.type != forms::ft::kChoice) {
      forms::ExitKeys keys = forms::StandardExitKeys();
      int lo = 32, hi = 126;
      forms::AllowedRange(t, lo, hi);
      forms::SetAllowed(keys, lo, hi);
      bool changed = false;
      forms::EditExit e;
      forms::EditLine(changed, e, keys, fd.first, fd.last, insert);
      exitKey = e.code == 1 ? KeyEvent{e.key.empty() ? std::string(1, '\x1b') : e.key}
                            : KeyEvent::Extended(e.code);
      if (e.code == 1 && e.key.empty()) exitKey = KeyEvent::Char(ch::kEsc);
    } else {
      console::ShowCursor(true);
      exitKey = console::WaitKey();
      const bool move = exitKey.IsChar(ch::kEnter) || exitKey.IsChar(ch::kTab) ||
                        exitKey.IsChar(ch::kEsc) || exitKey.IsScan(scan::kF2) ||
                        exitKey.IsScan(scan::kShiftTab) || exitKey.IsScan(scan::kUp) ||
                        exitKey.IsScan(scan::kDown);
      if (!move) {
        if (fd.type == forms::ft::kChoice) {
          std::vector<std::string> texts;
          std::vector<int> records;
          ChoiceEntries(fd, related, texts, records);
          console::Locate(fd.row, fd.first);
          std::optional<int> choice;
          if (texts.size() > 1) choice = picklist::PickModal(texts, fd.last - fd.first + 1, 25, colours);
          if (choice && *choice < static_cast<int>(texts.size())) {
            typed.choice[f] = records[*choice];
            std::string shown = texts[*choice];
            shown.resize(fd.last - fd.first + 1, ' ');
            console::Locate(fd.row, fd.first);
            console::PrintColored(shown, console::kKeepColour);
          }
          exitKey = KeyEvent::Char(ch::kEnter);
        } else if (IsNumeric(t) || IsDate(t)) {
          console::StuffKeys(exitKey.bytes + console::QueuedKeys());
          forms::EditExit e = forms::MatchRange(*session, f, t, ranges);
          typed.hasRange[f] = !ranges.text[f].empty();
          typed.lower[f] = ranges.lower[f];
          typed.upper[f] = ranges.upper[f];
          exitKey = e.code == 1 ? KeyEvent::Char(ch::kEnter) : KeyEvent::Extended(e.code);
          if (e.IsKey(ch::kEsc)) exitKey = KeyEvent::Char(ch::kEnter);
        } else {
          exitKey = KeyEvent::Char(ch::kEnter);
        }
      }
    }
    if (exitKey.IsChar(ch::kEsc)) return std::optional<TypedValues>();
    if (exitKey.IsScan(scan::kF2)) break;
    if (exitKey.IsScan(scan::kShiftTab) || exitKey.IsScan(scan::kUp)) f = f > 1 ? f - 1 : n;
    else f = f < n ? f + 1 : 1;
  }
  for (int k = 1; k <= n; ++k) {
    const FieldDef& fd = form.fields[k];
    std::string text = console::ReadScreenText(fd.row, fd.first, fd.last - fd.first + 1);
    typed.text[k] = text;
    if (fd.type != forms::ft::kChoice && (IsNumeric(fd.displayType) || IsDate(fd.displayType)))
      typed.text[k] = ranges.text[k];
  }
  return std::optional<TypedValues>(std::move(typed));
}

}  // namespace report
