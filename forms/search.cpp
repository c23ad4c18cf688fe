// Record search by example and the look-up search.
#include "forms/search.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "console/work_keys.h"
#include "forms/index.h"
#include "services/calendar.h"
#include "services/text.h"

namespace forms {

void Criteria::Clear() {
  for (auto& t : text) t.clear();
  lower.fill(0);
  upper.fill(0);
}

namespace {

using namespace console;

void Row25(std::string_view text) {
  Locate(25, 2);
  PrintColored(text, 112);
}

void FunctionKeyLine(FormSession& s) {
  (void)ShowGeneralScreen(s, "FUNKEY");
}

void DrawBackground(FormSession& s) {
  (void)ShowFormScreen(s);
}

using services::Trim;
using services::Upper;

bool IsIntegerKind(int t) { return t == ft::kInteger || IsDateKind(t) || t == ft::kChoice; }

// The message box of the match-range dialog, 52 columns of double lines.
std::array<std::string, 5> RangeBox() {
  std::array<std::string, 5> box;
  box[0] = "\xC9" + std::string(50, '\xCD') + "\xBB";
  for (int i = 1; i <= 3; ++i) box[i] = "\xBA" + std::string(50, ' ') + "\xBA";
  box[4] = "\xC8" + std::string(50, '\xCD') + "\xBC";
  box[1].replace(2, 48, "  Enter a Match Range.            ie: >8  <20   ");
  box[2].replace(2, 48, "  > and < also includes fields that are equal   ");
  return box;
}

// The text after a sign up to the other sign (or the end), so that either order works.
std::string AfterSign(const std::string& e, char sign, char other) {
  size_t p = e.find(sign);
  if (p == std::string::npos) return {};
  size_t q = e.find(other, p + 1);
  return e.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
}

int DateBound(const std::string& text, bool dayFirst) {
  std::string t = text;
  return CheckDate(t, dayFirst);
}

// Whether a text criterion holds for a field's text.
bool TextMatches(const std::string& crit, double lower, std::string value, int displayType,
                 bool lookup) {
  size_t star = crit.find('*');
  if (star != std::string::npos) {
    std::string part;
    if (star == 0) {
      size_t next = crit.find('*', 1);
      part = crit.substr(1, next == std::string::npos ? std::string::npos : next - 1);
    } else {
      part = crit.substr(0, star);
    }
    return Upper(value).find(Upper(part)) != std::string::npos;
  }
  if (displayType == ft::kDigits && !lookup) {
    size_t a = value.find_first_not_of(' ');
    value = a == std::string::npos ? "" : value.substr(a);
  } else {
    value = Upper(value);
  }
  long pos = static_cast<long>(lower) - 1;
  if (pos < 0) pos = 0;
  if (static_cast<size_t>(pos) > value.size()) return false;
  return value.compare(pos, crit.size(), crit) == 0 && value.size() >= pos + crit.size();
}

// The index key a criterion gives for a field, if any: key mode 0, 1 or -1.
bool CriterionKey(const Criteria& c, int f, int displayType, int& key, int& mode) {
  const std::string& t = c.text[f];
  if (t.empty() || t.find('*') != std::string::npos) return false;
  if (IsTextKind(displayType) && displayType != ft::kTwoValue) {
    if (t.size() == 1 || c.lower[f] != 1) return false;
    key = 256 * std::toupper(static_cast<unsigned char>(t[1])) +
          std::toupper(static_cast<unsigned char>(t[0]));
    key = static_cast<int16_t>(key);
    mode = 0;
    return true;
  }
  if (!IsIntegerKind(displayType)) return false;
  const double lo = c.lower[f], hi = c.upper[f];
  double bound;
  if (lo == hi) {
    mode = 0, bound = lo;
  } else if (hi == kOpenHigh || hi > 32766) {
    mode = 1, bound = lo;
  } else if (lo == kOpenLow || lo < -32766) {
    mode = -1, bound = hi;
  } else {
    return false;
  }
  bound = std::floor(bound);
  if (bound < -32768 || bound > 32767) return false;  // no 16-bit key: test without the index
  key = static_cast<int>(bound);
  return true;
}

}  // namespace

bool RowMatches(const FormSession& s, const Criteria& c, int cf, int vf, int slot, int t,
                bool lookup) {
  const double lo = c.lower[cf], hi = c.upper[cf];
  if (IsIntegerKind(t)) {
    int v = CellInt(s, vf, slot);
    return v >= lo && v <= hi;
  }
  if (t == ft::kSingle) {
    double v = CellSingle(s, vf, slot);
    return v >= lo && v <= hi;
  }
  if (t == ft::kDouble || t == ft::kMoney) {
    double v = CellDouble(s, vf, slot);
    return v >= lo && v <= hi;
  }
  return TextMatches(c.text[cf], lo, CellText(s, vf, slot), t, lookup);
}

EditExit MatchRange(EditorState& s, int f, int t, Criteria& c) {
  const int row = CursorRow(), col = CursorColumn();
  std::vector<CellWord> saved(kCells);
  SaveBox(1, 1, 25, 80, saved);
  PrintColored("#", 248);
  const int b = row >= 20 ? row - 6 : row + 2;
  auto box = RangeBox();
  for (int i = 0; i < 5; ++i) {
    Locate(b + i, 14);
    PrintColored(box[i], 31);
  }
  PaintBox(b + 3, 16, b + 3, 63, 112);
  Locate(b + 3, 16);
  PrintColored(c.text[f].substr(0, 48), kKeepColour);
  ExitKeys keys{};
  keys[0] = {32, 126};
  keys[1] = {ch::kEnter, scan::kShiftTab};
  keys[2] = {ch::kEsc, scan::kShiftF3};
  keys[3] = {ch::kTab, scan::kShiftF4};
  EditExit exit;
  std::string e;
  double lo = 0, hi = 0;
  for (;;) {
    Locate(b + 3, 16);
    bool changed = false;
    do {
      EditLine(changed, exit, keys, 16, 63, s.insertMode);
    } while (exit.code != 1 && exit.code != scan::kShiftTab && exit.code != scan::kShiftF3 &&
             exit.code != scan::kShiftF4);
    e = exit.IsKey(ch::kEsc) ? std::string() : Trim(ReadScreenText(b + 3, 16, 48));
    if (e.empty()) break;
    const bool gt = e.find('>') != std::string::npos, lt = e.find('<') != std::string::npos;
    if (IsNumberKind(t)) {
      if (gt && !lt) lo = Val(AfterSign(e, '>', '<')), hi = kOpenHigh;
      else if (lt && !gt) lo = kOpenLow, hi = Val(AfterSign(e, '<', '>'));
      else if (gt && lt) lo = Val(AfterSign(e, '>', '<')), hi = Val(AfterSign(e, '<', '>'));
      else lo = hi = Val(e);
      break;
    }
    const bool dayFirst = t == ft::kDateDayFirst;
    bool valid = true;
    auto date = [&](const std::string& text) {
      int v = DateBound(text, dayFirst);
      if (v == services::kNotADate || v == records::kNoDate) valid = false;
      return v;
    };
    if (gt && !lt) lo = date(AfterSign(e, '>', '<')), hi = 32767;
    else if (lt && !gt) lo = -32768, hi = date(AfterSign(e, '<', '>'));
    else if (gt && lt) lo = date(AfterSign(e, '>', '<')), hi = date(AfterSign(e, '<', '>'));
    else lo = hi = date(e);
    if (valid) break;
    BeepError();
  }
  const int from = std::min(row, b), to = std::max(row, b + 4);
  RestoreBox(from, 1, to, 80, std::span<const CellWord>(saved).subspan((from - 1) * kCols));
  if (!e.empty()) {
    c.lower[f] = lo;
    c.upper[f] = hi;
    c.text[f] = e;
    CellWord& w = CellAt(row, col);
    w = MakeCell('#', CellAttr(w));
  }
  Locate(row, col);
  return exit;
}

void CollectCriteria(FormSession& s, int f0, Criteria& c) {
  const int n = FieldCount(s, 1);
  for (int f = f0 ? f0 : 1; f <= (f0 ? f0 : n); ++f) {
    FieldInfoData i = FieldInfo(s, f);
    const int t = i.displayType;
    const std::string text = FieldText(i.row, i.first, i.last);
    if (IsTextKind(t)) {
      c.lower[f] = 1;
      c.text[f] = Upper(Trim(text));
    } else if (IsNumberKind(t)) {
      if (f0 == 0) continue;
      std::string nt = Trim(NumericTextOf(text));
      c.lower[f] = c.upper[f] = Val(nt);
      if (!nt.empty()) c.text[f] = nt;
    } else if (IsDateKind(t)) {
      if (f0 == 0) continue;
      int v = records::kNoDate;
      if (text.find("  ") == std::string::npos) {
        std::string d = text;
        if (t == ft::kDateDayFirst && d.size() >= 5)
          d = d.substr(3, 2) + "-" + d.substr(0, 2) + d.substr(5);
        v = services::DateToSerial(d);
      }
      c.lower[f] = c.upper[f] = v;
      c.text[f] = "#";
    } else if (KindInfo(t).family == KindFamily::kComposite) {
      const std::string work = CompositeFromPicture(t, text);
      size_t first = work.find_first_not_of(' ');
      if (first != std::string::npos) {
        c.lower[f] = static_cast<double>(first + 1);
        c.text[f] = Trim(work);
      }
    }
  }
}

std::vector<SearchRow> BuildSearchTable(const FormSession& s, const Criteria& c) {
  std::vector<SearchRow> rows;
  bool indexChosen = false;
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    if (c.text[f].empty()) continue;
    SearchRow row;
    row.field = f;
    row.displayType = FieldInfo(s, f).displayType;
    int key = 0, mode = 0;
    if (!indexChosen && FieldWord(s, 1, f, dw::kIndexed) != 0 &&
        CriterionKey(c, f, row.displayType, key, mode)) {
      indexChosen = true;  // the first such row decides, loaded or not
      row.slot = IndexSlotOf(s, f);
      if (row.slot != 0) {
        row.usesIndex = true;
        row.key = key;
        row.keyMode = mode;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

void NewBlankRecord(FormSession& s) {
  DrawBackground(s);
  s.currentRecord = s.recordCount + 1;
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    const int type = FieldWord(s, 1, f, dw::kType);
    if (type == ft::kChoice || type == ft::kLookDisplay) SetCellInt(s, f, 1, 0);
    if (type == ft::kDate || type == ft::kDateDayFirst) {
      FieldInfoData i = FieldInfo(s, f);
      if (CellChar(CellAt(i.row, i.first)) == '?') {
        std::string today = services::TodayText();
        if (type == ft::kDateDayFirst)
          today = today.substr(3, 2) + "-" + today.substr(0, 2) + today.substr(5);
        Locate(i.row, i.first);
        PrintColored(today, kKeepColour);
      }
    }
  }
}

// Records of the open file read a block at a time in the direction of a search, so that a
// search without an index does not make one system call a record.
struct ReadAhead {
  int block = 128;  // 1 where an index picks the records
  int first = 0, n = 0;
  std::vector<uint8_t> bytes;
  bool Read(FormSession& s, int r, int d) {
    const int len = RecordLength(s, 1);
    if (r < first || r >= first + n) {
      first = d > 0 ? r : std::max(1, r - block + 1);
      n = block;
      bytes.assign(static_cast<size_t>(n) * len, 0);
      if (!s.file[1].IsOpen() || !s.file[1].ReadMany(first, n, bytes)) {
        n = 0;
        return false;
      }
    }
    std::copy_n(bytes.begin() + static_cast<long>(r - first) * len, len, s.record[1].begin());
    return true;
  }
};

bool SearchRecords(FormSession& s, int& r, int d, int count, const Criteria& c) {
  Row25("              Searching file for matches.  Press [Esc] to Abort.              ");
  Locate(25, 65);
  const int r0 = r;
  const auto table = BuildSearchTable(s, c);
  const SearchRow* indexRow = nullptr;
  for (const auto& row : table)
    if (row.usesIndex) indexRow = &row;
  bool found = false, aborted = false;
  ReadAhead ahead;
  if (indexRow) ahead.block = 1;
  while (r >= 1 && r <= count) {
    if (indexRow) {
      int at = r;
      if (SeekIndex(s, indexRow->slot, indexRow->key, indexRow->keyMode, d, count, at) == 0) break;
      r = at;
    }
    bool match = ahead.Read(s, r, d) && !IsDeleted(s, 1);
    for (size_t k = 0; match && k < table.size(); ++k)
      match = RowMatches(s, c, table[k].field, table[k].field, 1, table[k].displayType, false);
    if (EscDuringWork()) {
      aborted = true;
      break;
    }
    if (match) {
      found = true;
      break;
    }
    r += d;
  }
  if (found) {
    ShowRecord(s, 1, r, 0);
  } else {
    r = r0 - d;
    if (!aborted) {
      Row25("              No match was found.  Press any key to continue...               ");
      BeepError();
      Locate(25, 65);
      ShowCursor(true);
      WaitAnyKey();
    }
    if (r <= 0 || r >= count + 1) {
      NewBlankRecord(s);
      r = s.currentRecord;
    } else {
      ShowRecord(s, 1, r, 0);
    }
  }
  FunctionKeyLine(s);
  ShowCursor(true);
  return found;
}

bool LookupSearch(FormSession& s, int& p, int d, int count, int f) {
  Row25("              Searching file for matches.  Please stand by...                 ");
  Locate(25, 65);
  const int p0 = p;
  const int slot = FieldSlot(s, f);
  const int g = FieldWord(s, 1, f, dw::kLookField);
  const int t = DisplayType(s, slot, g);
  const Criteria& c = s.lookupCriteria;
  int k = 0, key = 0, mode = 0;
  if (FieldWord(s, slot, g, dw::kIndexed) != 0 && CriterionKey(c, f, t, key, mode))
    k = IndexSlotOf(s, FieldCount(s, 1) * slot + g);
  bool found = false, stoppedByEsc = false, keyPressed = false;
  while (p >= 1 && p <= count && !found && !keyPressed) {
    if (k != 0) {
      int at = p;
      if (SeekIndex(s, k, key, mode, d, count, at) > 0) p = at;
      else p = d < 0 ? 1 : count;
    }
    if (ReadRecord(s, slot, p) && !IsDeleted(s, slot))
      found = c.text[f].empty() || RowMatches(s, c, f, g, slot, t, true);
    KeyEvent pressed = KeyDuringWork();
    if (!pressed.Empty()) {
      keyPressed = true;
      stoppedByEsc = pressed.IsChar(ch::kEsc);
    }
    p += d;
  }
  p -= d;
  if (found && !stoppedByEsc) {
    const int n = FieldCount(s, 1);
    for (int h = 1; h <= n; ++h) {
      if (FieldSlot(s, h) != slot) continue;
      if (FieldWord(s, 1, h, dw::kType) == ft::kChoice) SetCellInt(s, h, 1, p);
      ShowRecord(s, slot, p, h);
    }
  } else if (!found) {
    p = p0 - d;
  }
  FunctionKeyLine(s);
  ShowCursor(true);
  if (stoppedByEsc) {
    p = p0;
    found = false;
    ShowRecord(s, slot, p0, f);
  }
  return found;
}

void StartCriteriaEntry(FormSession& s) {
  s.mode = s.rememberedMode = EntryMode::kCriteria;
  s.newRecord = false;
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    FieldInfoData i = FieldInfo(s, f);
    for (int col = i.first; col <= i.last; ++col) {
      CellWord& w = CellAt(i.row, col);
      w = MakeCell(' ', CellAttr(w));
    }
  }
  Row25("Enter selection criterion in appropriate fields, then press Shift F3 or F4.   ");
  s.criteria.Clear();
}

void EndSearching(EditorState& s) { s.mode = s.rememberedMode = EntryMode::kEditing; }

void LeaveCriteriaEntry(FormSession& s) {
  if (s.currentRecord == s.recordCount + 1 || s.currentRecord < 1) {
    NewBlankRecord(s);
    s.newRecord = true;
  } else {
    DrawBackground(s);
    ShowRecord(s, 1, s.currentRecord, 0);
  }
  FunctionKeyLine(s);
  EndSearching(s);
}

void SearchKey(FormSession& s, int d) {
  s.formChanged = false;
  if (s.mode == EntryMode::kCriteria) {
    FunctionKeyLine(s);
    s.mode = s.rememberedMode = EntryMode::kSearching;
    CollectCriteria(s, 0, s.criteria);
    DrawBackground(s);
    s.currentRecord = d > 0 ? 1 : s.recordCount;
  } else {
    s.currentRecord += d;
  }
  SearchRecords(s, s.currentRecord, d, s.recordCount, s.criteria);
  if (s.currentRecord == s.recordCount + 1) s.newRecord = true;
}

void StartLookupSearch(FormSession& s, int f) {
  s.formChanged = true;
  if (!IsLookupMode(s.mode) && !IsLookupMode(s.rememberedMode)) s.rememberedMode = s.mode;
  s.lookupCriteria.Clear();
  s.lookupDirection = 1;
  s.mode = EntryMode::kLookupSearching;
  CollectCriteria(s, f, s.lookupCriteria);
  s.lookupStart = 1;
  LookupSearch(s, s.lookupStart, 1, SlotRecordCount(s, FieldSlot(s, f)), f);
}

void LookupSearchKey(FormSession& s, int f, int d) {
  const int count = SlotRecordCount(s, FieldSlot(s, f));
  s.lookupDirection = d;
  if (s.mode == EntryMode::kLookup) {
    s.mode = EntryMode::kLookupSearching;
    s.lookupCriteria.Clear();
    CollectCriteria(s, f, s.lookupCriteria);
    s.lookupStart = d > 0 ? 1 : count;
  } else {
    s.lookupStart += d;
  }
  LookupSearch(s, s.lookupStart, d, count, f);
}

}  // namespace forms
