// Form definitions, record files, look-up files, choice lists, showing and storing records.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "console/console.h"
#include "services/errortrap.h"
#include "services/logbook_lock.h"
#include "services/program.h"
#include "console/screen.h"
#include "console/tones.h"
#include "forms/forms.h"
#include "forms/index.h"
#include "forms/services.h"
#include "services/calendar.h"
#include "services/text.h"

namespace forms {

// Turns a form's description, held as an array of 16-bit words, into open record files, fields on
// a text screen and stored records. OpenForm loads the main form into slot 1 and opens its data
// file, then links the look-up files into the slots from 2 up and builds the choice lists. The
// functions share one FormSession: ReadRecord fills a slot's record buffer, the cell functions
// work inside that buffer, ShowField paints from it, and StoreRecord takes the screen text back
// into slot 1's buffer and writes it. Form words and cell offsets must be in place before cells
// are used.
bool IsTextKind(int t) { return t == ft::kText || t == ft::kUpper || t == ft::kTwoValue || t == ft::kDigits; }
bool IsNumberKind(int t) {
  return t == ft::kInteger || t == ft::kSingle || t == ft::kDouble || t == ft::kMoney;
}

void Criteria::Clear() {
  for (auto& t : text) t.clear();
  lower.fill(0);
  upper.fill(0);
}

// An index out of range reads as 0, just as a cleared form does, so a slot without a form appears
// to have no fields and its field types come out as 0. Column 0 is not a form: it holds the slot
// numbers that LinkLookups writes.
int16_t FormWord(const FormSession& s, int column, int word) {
  if (column < 0 || column > kSlots || word < 0 || word >= kFormWords) return 0;
  return s.form[column][word];
}

// Each field takes 20 words, and field 1 starts at word 20, because the words before it belong to
// the form as a whole. Word k of field 3 is therefore word 60 + k.
int FieldWord(const FormSession& s, int column, int field, int k) {
  return FormWord(s, column, 20 * field + k);
}

int FieldCount(const FormSession& s, int column) { return FormWord(s, column, 0); }
int RecordLength(const FormSession& s, int column) { return FormWord(s, column, 1); }

// Each word packs two characters, the low byte first: 0x4241 gives "AB". Zero bytes turn into
// spaces and trailing spaces are cut, so a cleared form gives an empty name.
std::string WordText(const FormSession& s, int column, int word, int chars) {
  std::string out;
  for (int i = 0; i < chars; ++i) {
    uint16_t w = static_cast<uint16_t>(FormWord(s, column, word + i / 2));
    char c = static_cast<char>(i % 2 == 0 ? (w & 0xFF) : (w >> 8));
    out += c == 0 ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string FieldName(const FormSession& s, int column, int field) {
  return WordText(s, column, 20 * field + dw::kName, 8);
}

std::string LookupName(const FormSession& s, int field) {
  return WordText(s, 1, 20 * field + dw::kLookName, 8);
}

// Meaningful for look-up and choice fields only, since LinkLookups writes the word for no others.
// A slot of 0 means that no file was linked, and SlotOpen rejects it.
int FieldSlot(const FormSession& s, int field) { return FormWord(s, 0, 20 * field + 10); }

// The name comes out of a form file and becomes part of a file name, so path separators, colons,
// dots and blanks are refused. A refused name leaves its fields with slot 0 in LinkLookups.
bool SafeBaseName(std::string_view name) {
  if (name.empty() || name.size() > 8 || name[0] == '.') return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || std::strchr("!#$%&'()-@^_`{}~", c)) continue;
    return false;
  }
  return true;
}

// Both tests matter: OpenRecordFile clears the name when it fails, which is enough to make the
// slot count as closed.
static bool SlotOpen(const FormSession& s, int slot) {
  return slot >= 1 && slot <= kSlots && !s.fileName[slot].empty() && s.file[slot].IsOpen();
}

// A look-up field is shown with the type of the field it points to. If it points to field 2 of
// slot 3 and that is a kDate field, the result is kDate. A closed slot or a field number outside
// that form gives 0, for which ShowValue prints nothing.
int DisplayType(const FormSession& s, int column, int field) {
  int type = FieldWord(s, column, field, dw::kType);
  if (type != ft::kLookValue && type != ft::kLookDisplay) return type;
  if (column != 1) return 0;
  int slot = FieldSlot(s, field);
  if (!SlotOpen(s, slot)) return 0;
  int g = FieldWord(s, 1, field, dw::kLookField);
  if (g < 1 || g > FieldCount(s, slot)) return 0;
  int t = FieldWord(s, slot, g, dw::kType);
  // A look-up field of a look-up form cannot chain further.
  return (t == ft::kLookValue || t == ft::kLookDisplay || t == ft::kChoice) ? 0 : t;
}

// Screen columns a composite field needs from its first column.
static int CompositeSpan(int type) {
  // The spans follow from where ShowValue prints the parts: a phone's last four characters start
  // at offset 10, so it needs 10 + 4 = 14 columns.
  switch (type) {
    case ft::kDate:
    case ft::kDateDayFirst: return 10;
    case ft::kPhone: return 14;
    case ft::kSsn: return 11;
    case ft::kZip: return 10;
    default: return 1;
  }
}

// Must pass before a form's words are used, because the screen and cell code takes rows, columns
// and widths from them without testing them again.
services::Result<void> CheckFormWords(std::span<const int16_t> w) {
  if (w.size() < 2) return services::Fail("too short to hold a form");
  int n = w[0], len = w[1];
  if (n < 1 || n > kMaxFields) return services::Fail("its field count is not 1 to 70");
  if (len < 2) return services::Fail("its record length is too small");
  // Field n ends at word 20 * n + 19, so a form with one field needs 40 words. LoadForm has
  // already cut the words to kFormWords, so the message is chosen by whether the count could fit a
  // form of full size at all.
  if (static_cast<size_t>(20 * n + 19) > w.size())
    return services::Fail(static_cast<size_t>(20 * n + 19) > static_cast<size_t>(kFormWords)
                              ? "it has more fields than a form can describe"
                              : "it is cut short");
  for (int f = 1; f <= n; ++f) {
    auto d = [&](int k) { return static_cast<int>(w[20 * f + k]); };
    int row = d(dw::kRow), first = d(dw::kFirst), last = d(dw::kLast), type = d(dw::kType);
    if (row < 1 || row > 25 || first < 1 || last < first || last > 80)
      return services::Fail("field " + std::to_string(f) + " lies outside the screen");
    if (type < 1 || type > 16)
      return services::Fail("field " + std::to_string(f) + " has an unknown type");
    if (d(dw::kWidth) < 1 || d(dw::kWidth) > len)
      return services::Fail("field " + std::to_string(f) + " has a bad width");
    // Composite fields are printed from their first column whatever their last column says, so the
    // span is tested separately. A kZip field starting in column 71 ends in column 80 and passes;
    // one starting in column 72 fails.
    if (first + CompositeSpan(type) - 1 > 80)
      return services::Fail("field " + std::to_string(f) + " runs past the screen");
  }
  return {};
}

// The column is overwritten only after the check has passed, so a failure leaves its old words in
// place and the caller must clear them. A missing file carries its own error number, by which
// OpenForm tells it from an unusable form.
services::Result<void> LoadForm(FormSession& s, int column, std::string_view name) {
  std::string file = std::string(name) + ".FRM";
  auto block = services::LoadImage(file);
  if (!block) return services::Fail(file + " is missing", services::kFileNotFoundError);
  auto words = services::WordsFromBytes(*block);
  // Surplus words are dropped here so that the copy below cannot run past the column's array.
  if (words.size() > static_cast<size_t>(kFormWords)) words.resize(kFormWords);
  if (auto checked = CheckFormWords(words); !checked) return checked;
  s.form[column].fill(0);
  std::copy(words.begin(), words.end(), s.form[column].begin());
  return {};
}

bool ShowGeneralScreen(const FormSession& s, std::string_view name) {
  return s.screens.general && services::ShowScreen(name, *s.screens.general) != 0;
}

bool ShowFormScreen(const FormSession& s) {
  return s.screens.forms && services::ShowScreen(s.name, *s.screens.forms) != 0;
}

void ShowKeyLine(const FormSession& s) {
  if (s.screens.keyLineLibrary) services::ShowScreen(s.screens.keyLine, *s.screens.keyLineLibrary);
  else ShowGeneralScreen(s, "FUNKEY");
}

// Form words and index tables stay as they are; OpenForm resets those itself after calling this.
void CloseForm(FormSession& s) {
  for (int slot = 1; slot <= kSlots; ++slot) {
    s.file[slot].Close();
    s.fileName[slot].clear();
    s.record[slot].clear();
  }
  s.choices.clear();
}

// The cap matches the cells that hold record numbers: they are signed 16-bit values, so 32767 is
// the highest record a choice or look-up display field can name. A closed slot counts 0, which
// makes loops over its records do nothing.
int SlotRecordCount(const FormSession& s, int slot) {
  if (!SlotOpen(s, slot)) return 0;
  long c = s.file[slot].Count();
  return static_cast<int>(std::min<long>(c, 32767));
}

bool OpenRecordFile(FormSession& s, int slot, std::string_view name) {
  const int n = FieldCount(s, slot), len = RecordLength(s, slot);
  // Byte 0 of a record is the deletion mark, so the fields start at 1. Widths of 8, 2 and 4 give
  // offsets 1, 9 and 11 and leave the offset at 15, so the record length must be at least 15.
  int offset = 1;
  for (int f = 1; f <= n; ++f) {
    s.cellOffset[slot][f] = offset;
    offset += FieldWord(s, slot, f, dw::kWidth);
  }
  if (offset > len) {
    // The fields do not fit into the record: a fault of the form itself.
    s.fileName[slot].clear();
    services::TrapError(50, std::string(name) + ".FRM", "has fields that do not fit its record");
    return false;
  }
  if (!s.file[slot].Open(std::string(name) + ".DAT", len)) {
    s.fileName[slot].clear();
    return false;
  }
  s.fileName[slot] = std::string(name);
  // Cell builds its spans from the offsets above without looking at the buffer's size, so the
  // buffer must be exactly one record long. The blank in byte 0 also means not deleted.
  s.record[slot].assign(len, ' ');
  return true;
}

// Returns the record count, or -1 if the main form or its data file cannot be used; a look-up file
// that fails does not stop the opening. The order is fixed: LinkLookups reads the fields of slot
// 1, and BuildChoiceLists reads the files that LinkLookups opened.
int OpenForm(FormSession& s, std::string_view name, std::string* notice) {
  auto tell = [&](const std::string& message) {
    if (notice) *notice = message;
    else services::ShowMessage(message);
  };
  CloseForm(s);
  for (int c = 1; c <= kSlots; ++c) s.form[c].fill(0);
  s.indexes = {};
  s.indexCapacity = 0;
  if (auto loaded = LoadForm(s, 1, name); !loaded) {
    if (loaded.failure().number == services::kFileNotFoundError) {
      services::TrapError(services::kFileNotFoundError, std::string(name) + ".FRM");
    } else {
      tell("The form " + std::string(name) + ".FRM cannot be used: " + loaded.message() + ".");
    }
    return -1;
  }
  s.name = std::string(name);
  if (!OpenRecordFile(s, 1, name)) return -1;
  s.recordCount = SlotRecordCount(s, 1);
  const std::string file = std::string(name) + ".DAT";
  // These are the two conditions under which WriteRecord later refuses a record. Only the first
  // that applies is told.
  if (const long whole = s.file[1].Count(); whole > kIndexEntryLimit)
    tell(file + " holds " + std::to_string(whole) + " records; only the first " +
         std::to_string(kIndexEntryLimit) + " can be used.");
  else if (const long tail = s.file[1].PartialBytes(); tail > 0)
    tell(file + " ends in " + std::to_string(tail) +
         " bytes of an unfinished record: kept, but nothing can be added.");
  LinkLookups(s);
  BuildChoiceLists(s);
  return s.recordCount;
}

// Fields that name the same file share one slot. If fields 2 and 5 name CITY and field 7 names
// STATE, they get slots 2, 2 and 3. Once kMaxLookups different names are listed, a field with a
// further name gets slot 0.
void LinkLookups(FormSession& s) {
  std::array<std::string, kSlots + 1> list;
  int listed = 0;
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    int type = FieldWord(s, 1, f, dw::kType);
    if (type != ft::kLookValue && type != ft::kLookDisplay && type != ft::kChoice) continue;
    std::string look = services::Upper(LookupName(s, f));
    int slot = 0;
    for (int k = 2; k <= kSlots; ++k)
      if (!list[k].empty() && list[k] == look) slot = k;
    if (slot == 0 && listed < kMaxLookups && SafeBaseName(look)) {
      slot = 2 + listed++;
      list[slot] = look;
    }
    // Written even when the slot is 0: OpenForm does not clear column 0, so this is what removes a
    // slot number left by an earlier form.
    s.form[0][20 * f + 10] = static_cast<int16_t>(slot);
  }
  for (int k = 2; k <= kSlots; ++k) {
    s.fileName[k].clear();
    if (list[k].empty()) continue;
    if (!LoadForm(s, k, list[k])) {
      s.form[k].fill(0);  // a missing or unusable look-up form drops that file
      continue;
    }
    // Clearing the form sets its field count to 0, so the range tests on the looked-up field fail
    // as well.
    if (!OpenRecordFile(s, k, list[k])) s.form[k].fill(0);
  }
}

// The text of field g of a slot's record buffer as a choice list or look-up shows it.
static std::string ValueText(const FormSession& s, int g, int slot) {
  int type = FieldWord(s, slot, g, dw::kType);
  // The text is neither grouped nor padded, unlike NumberPicture's: 1234.5 with 2 decimals gives
  // 1234.50, not 1,234.50.
  if (IsNumberKind(type)) {
    double v = CellNumber(s, g, slot, type);
    int d = FieldWord(s, slot, g, dw::kDecimals);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(d, 0, 10), v);
    return buf;
  }
  if (type == ft::kDate || type == ft::kDateDayFirst) {
    int v = CellInt(s, g, slot);
    return v > kNoDate ? services::SerialToDate(v) : "";
  }
  return CellText(s, g, slot);
}

// Texts and record numbers run in parallel, and deleted records are skipped, so a place in the
// list is not a record number: with record 2 of 3 deleted, the records are 1 and 3. A choice field
// whose file is closed still gets a list, an empty one. The slot's buffer is left holding the last
// record read.
void BuildChoiceLists(FormSession& s) {
  s.choices.clear();
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    if (FieldWord(s, 1, f, dw::kType) != ft::kChoice) continue;
    ChoiceList list;
    list.field = f;
    int slot = FieldSlot(s, f);
    int g = FieldWord(s, 1, f, dw::kLookField);
    if (SlotOpen(s, slot) && g >= 1 && g <= FieldCount(s, slot)) {
      int count = SlotRecordCount(s, slot);
      for (int r = 1; r <= count; ++r) {
        if (!ReadRecord(s, slot, r) || IsDeleted(s, slot)) continue;
        list.texts.push_back(ValueText(s, g, slot));
        list.records.push_back(r);
      }
    }
    s.choices.push_back(std::move(list));
  }
}

// A look-up or choice field can come back with slot 0 or with a slot whose file failed to open, so
// callers must test the slot before reading from it.
FieldInfoData FieldInfo(const FormSession& s, int f) {
  FieldInfoData i;
  i.row = FieldWord(s, 1, f, dw::kRow);
  i.first = FieldWord(s, 1, f, dw::kFirst);
  i.last = FieldWord(s, 1, f, dw::kLast);
  int type = FieldWord(s, 1, f, dw::kType);
  i.displayType = DisplayType(s, 1, f);
  i.indexed = FieldWord(s, 1, f, dw::kIndexed) != 0;
  i.lookup = type == ft::kLookValue || type == ft::kLookDisplay;
  i.slot = 1;
  if (i.lookup || type == ft::kChoice) {
    i.slot = FieldSlot(s, f);
    if (i.lookup && SlotOpen(s, i.slot)) {
      int g = FieldWord(s, 1, f, dw::kLookField);
      i.lookupIndexed = FieldWord(s, i.slot, g, dw::kIndexed) != 0;
    }
  }
  return i;
}

// Field 0 is the deletion mark. A missing buffer or an unknown field gives an empty span, so reads
// yield zeros or empty text and writes change nothing. The span points into the record buffer and
// must not be kept once the form is closed or reopened.
std::span<uint8_t> Cell(FormSession& s, int f, int slot) {
  if (slot < 1 || slot > kSlots || s.record[slot].empty() || f < 0 || f > FieldCount(s, slot))
    return {};
  if (f == 0) return std::span<uint8_t>(s.record[slot].data(), 1);
  int off = s.cellOffset[slot][f];
  int width = FieldWord(s, slot, f, dw::kWidth);
  return std::span<uint8_t>(s.record[slot].data() + off, width);
}

std::span<const uint8_t> Cell(const FormSession& s, int f, int slot) {
  return Cell(const_cast<FormSession&>(s), f, slot);
}

// The first n bytes of a cell, zeros where the cell is narrower.
static void CellBytes(const FormSession& s, int f, int slot, uint8_t* out, size_t n) {
  auto c = Cell(s, f, slot);
  std::memset(out, 0, n);
  std::memcpy(out, c.data(), std::min(n, c.size()));
}

// Bytes are stored low first and read as a signed number: FE FF gives -2. A cell one byte wide
// gets a zero high byte, so it reads as 0 to 255.
int CellInt(const FormSession& s, int f, int slot) {
  uint8_t b[2];
  CellBytes(s, f, slot, b, 2);
  return static_cast<int16_t>(b[0] | (b[1] << 8));
}

double CellSingle(const FormSession& s, int f, int slot) {
  uint8_t b[4];
  CellBytes(s, f, slot, b, 4);
  uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

// The highest byte is stored last, so the loop starts at byte 7 and shifts down to byte 0. The
// finished bits are then copied, not converted, into the double.
double CellDouble(const FormSession& s, int f, int slot) {
  uint8_t b[8];
  CellBytes(s, f, slot, b, 8);
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

double CellNumber(const FormSession& s, int f, int slot, int type) {
  switch (type) {
    case ft::kSingle: return CellSingle(s, f, slot);
    case ft::kDouble:
    case ft::kMoney: return CellDouble(s, f, slot);
    default: return CellInt(s, f, slot);
  }
}

std::string CellText(const FormSession& s, int f, int slot) {
  auto c = Cell(s, f, slot);
  return std::string(c.begin(), c.end());
}

// Copies only as many bytes as the cell holds. A narrower cell loses the high bytes, and a wider
// one keeps its remaining bytes as they were.
static void PutBytes(FormSession& s, int f, int slot, const uint8_t* b, size_t n) {
  auto c = Cell(s, f, slot);
  std::memcpy(c.data(), b, std::min(n, c.size()));
}

// Clamping keeps a large value from wrapping round to a negative one: 40000 is stored as 32767,
// the bytes FF 7F.
void SetCellInt(FormSession& s, int f, int slot, int value) {
  uint16_t u = static_cast<uint16_t>(std::clamp(value, -32768, 32767));
  uint8_t b[2] = {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
  PutBytes(s, f, slot, b, 2);
}

void SetCellSingle(FormSession& s, int f, int slot, double v) {
  float fv = static_cast<float>(v);
  uint32_t u;
  std::memcpy(&u, &fv, 4);
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  PutBytes(s, f, slot, b, 4);
}

void SetCellDouble(FormSession& s, int f, int slot, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  PutBytes(s, f, slot, b, 8);
}

// Blanks suit text cells but not binary ones: two spaces would read as 0x2020, which is 8224.
// Number, choice and look-up display cells are therefore set to 0, and dates to kNoDate.
void ClearRecord(FormSession& s) {
  auto& b = s.record[1];
  std::fill(b.begin(), b.end(), ' ');
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    switch (FieldWord(s, 1, f, dw::kType)) {
      case ft::kInteger:
      case ft::kChoice:
      case ft::kLookDisplay: SetCellInt(s, f, 1, 0); break;
      case ft::kSingle: SetCellSingle(s, f, 1, 0); break;
      case ft::kDouble:
      case ft::kMoney: SetCellDouble(s, f, 1, 0); break;
      case ft::kDate:
      case ft::kDateDayFirst: SetCellInt(s, f, 1, kNoDate); break;
      default: break;
    }
  }
}

// Text longer than the cell is cut and shorter text is padded with spaces: "AB" in a cell of four
// becomes "AB" and two spaces.
void SetCellText(FormSession& s, int f, int slot, std::string_view text) {
  auto c = Cell(s, f, slot);
  for (size_t i = 0; i < c.size(); ++i) c[i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// Replaces the slot's buffer, so cell changes in it that were not written are lost. A deleted
// record is read like a live one, and callers test IsDeleted afterwards.
bool ReadRecord(FormSession& s, int slot, int r) {
  if (!SlotOpen(s, slot) || r < 1) return false;
  // Faults go to the error trap inside the read; bytes past the end read as zeros.
  return s.file[slot].Read(r, s.record[slot]).ok();
}

bool HasOwnIndexes(const FormSession& s) {
  for (int f = 1; f <= FieldCount(s, 1); ++f)
    if (FieldWord(s, 1, f, dw::kIndexed) != 0) return true;
  return false;
}

bool IsDeleted(const FormSession& s, int slot) {
  return slot >= 1 && slot <= kSlots && !s.record[slot].empty() && s.record[slot][0] == '!';
}

bool WriteRecord(FormSession& s, int slot, int r) {
  if (!SlotOpen(s, slot) || r < 1) return false;
  // Its indexes are out of step from the first change until the session saves them; the
  // mark outlives a session that dies before then.
  // A new record goes only where it can be read back: never over the bytes of an unfinished
  // record (they are kept as they are) and never past what a session can address.
  if (slot == 1 && r > kIndexEntryLimit) {
    services::TellAndWait(s.fileName[1] + ".DAT cannot take record " + std::to_string(r) +
                          ": a session reaches only " + std::to_string(kIndexEntryLimit) + ".  Press a key.");
    return false;
  }
  // Only records past the last whole one are refused. With 10 whole records and a partial one
  // behind them, record 10 can still be rewritten but record 11 cannot be added.
  if (slot == 1 && r > s.file[1].Count() && s.file[1].PartialBytes() > 0) {
    services::TellAndWait(s.fileName[1] + ".DAT cannot take a new record: it ends in part of a record.  Press a key.");
    return false;
  }
  // Comes after both refusals, so a refused record leaves no mark, and before the write, so the
  // mark is there if the session dies during it.
  if (slot == 1 && HasOwnIndexes(s)) services::MarkFileChanging(s.fileName[1]);
  return s.file[slot].Write(r, s.record[slot]).ok();
}

std::string FieldText(int row, int first, int last) {
  if (last < first) return {};
  return console::ReadScreenText(row, first, last - first + 1);
}

// The result keeps the length of the input, padded with blanks: "(1,250)" becomes "-1250" and two
// spaces. The opening bracket turns into the minus sign, while the comma and the closing bracket
// drop out.
std::string NumericTextOf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '(') c = '-';
    // The test for 0 is needed because strchr also finds the zero that ends its own string.
    if (std::strchr("0123456789+-.EeDd", c) && c != 0) out += c;
  }
  out.resize(text.size(), ' ');
  return out;
}

std::string NumericText(int row, int first, int last) {
  return NumericTextOf(FieldText(row, first, last));
}

// Reads a number from the front of the text and stops at the first character that cannot belong to
// it. Blanks between digits are skipped, so "1 2.5x" gives 12.5. Text without digits gives 0, and
// so does a value too large for a double.
double Val(std::string_view t) {
  size_t i = 0;
  auto skip = [&] {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  };
  skip();
  std::string num;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) num += t[i++];
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    skip();
    if (i >= t.size()) break;
    char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      num += c;
      digits = true;
    } else if (c == '.' && !point) {
      num += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // An exponent counts only when a digit follows: "3E" gives 3 and "1.5D2" gives 150. The D is
  // rewritten as e because strtod does not take it.
  if (i < t.size() && std::strchr("EeDd", t[i])) {
    size_t j = i + 1;
    std::string ex = "e";
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ex += t[j++];
    bool exDigits = false;
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) {
      ex += t[j++];
      exDigits = true;
    }
    if (exDigits) num += ex;
  }
  double v = std::strtod(num.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

std::string NumberPicture(double v, int w, int d, int type) {
  if (!std::isfinite(v) || w < 1) return {};
  if (w == 1) {
    if (v > 9 || v < 0) return {};
    long digit = static_cast<long>(std::floor(v + 0.5));
    if (digit > 9) return {};
    return std::string(1, static_cast<char>('0' + digit));
  }
  const bool money = type == ft::kMoney;
  if (money && w == 5) d = 2;  // the "$$.##" picture
  d = std::clamp(d, 0, 15);
  const double scale = std::pow(10.0, d);
  const double scaled = std::floor(std::fabs(v) * scale + 0.5);
  // Below this limit a double still holds whole numbers exactly, so the integer division that
  // follows loses nothing.
  if (scaled > 9.0e15) return {};
  const long long m = static_cast<long long>(scaled);
  const long long p = static_cast<long long>(scale);
  const long long whole = m / p;
  const long long frac = m % p;
  // The sign depends on the rounded value, so -0.004 with 2 decimals shows as 0.00 without a
  // minus.
  const bool negative = v < 0 && m > 0;
  std::string digits = std::to_string(whole);
  int commas = (static_cast<int>(digits.size()) - 1) / 3;
  int room = w - (d > 0 ? d + 1 : 0) - commas - (negative ? 1 : 0) - (money ? 1 : 0);
  if (static_cast<int>(digits.size()) > room) return {};
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  std::string text = std::string(negative ? "-" : "") + (money ? "$" : "") + grouped;
  if (d > 0) {
    std::string f = std::to_string(frac);
    // Restores the leading zeros that to_string drops: a frac of 5 with d = 2 becomes "05".
    text += "." + std::string(d - f.size(), '0') + f;
  }
  if (static_cast<int>(text.size()) < w) text.insert(0, w - text.size(), ' ');
  return text;
}

bool ShowNumber(const FormSession& s, int f, double value, int displayType) {
  FieldInfoData i = FieldInfo(s, f);
  int w = i.last - i.first + 1;
  std::string pic = NumberPicture(value, w, FieldWord(s, 1, f, dw::kDecimals), displayType);
  // A number that does not fit leaves the old screen text in place. The beep is left out for
  // fields one column wide.
  if (pic.empty()) {
    if (w != 1) console::BeepError();
    return false;
  }
  // Minutes and seconds after a ":" of the form read as a time: 1:05:30, not 1: 5:30. Only
  // the picture changes; the record keeps the number.
  if (displayType == ft::kInteger && w == 2 && i.first > 1 && value >= 0 && value < 10 &&
      console::CellChar(console::CellAt(i.row, i.first - 1)) == ':')
    pic[0] = '0';
  uint8_t attr = console::CellAttr(console::CellAt(i.row, i.first));
  console::Locate(i.row, i.first);
  console::PrintColored(pic, attr);
  console::Locate(i.row, i.first);
  return true;
}

static void PrintAt(int row, int col, std::string_view text) {
  console::Locate(row, col);
  console::PrintColored(text, console::kKeepColour);
}

static std::string Printable(std::string t) {
  for (auto& c : t)
    if (c == 0) c = ' ';
  return t;
}

// Shows a value held in cell (src, slot) in field f's place by display type.
static void ShowValue(FormSession& s, int f, int type, int src, int slot) {
  FieldInfoData i = FieldInfo(s, f);
  const int w = i.last - i.first + 1;
  const int a = i.first;
  switch (type) {
    case ft::kText:
    case ft::kUpper:
    case ft::kTwoValue:
    case ft::kDigits: {
      std::string t = Printable(CellText(s, src, slot));
      t.resize(w, ' ');
      PrintAt(i.row, a, t);
      break;
    }
    case ft::kInteger:
    case ft::kSingle:
    case ft::kDouble:
    case ft::kMoney: ShowNumber(s, f, CellNumber(s, src, slot, type), type); break;
    case ft::kDate:
    case ft::kDateDayFirst: {
      int v = CellInt(s, src, slot);
      // The blank picture contains two spaces in a row, and StoreRecord takes exactly that as the
      // sign of no date, so the two must change together.
      std::string t = "  -  -19  ";
      if (v > kNoDate) {
        t = services::SerialToDate(v);
        // Swaps the first two parts: "03-25-1994" becomes "25-03-1994". StoreRecord applies the
        // same swap before it converts the text back.
        if (type == ft::kDateDayFirst) t = t.substr(3, 2) + "-" + t.substr(0, 2) + t.substr(5);
      }
      PrintAt(i.row, a, t);
      break;
    }
    case ft::kPhone: {
      std::string t = Printable(CellText(s, src, slot));
      t.resize(10, ' ');
      // Only the stored characters are printed. Offsets 0, 4, 5 and 9 are left as they stand on
      // the screen, so punctuation drawn there survives.
      PrintAt(i.row, a + 1, t.substr(0, 3));
      PrintAt(i.row, a + 6, t.substr(3, 3));
      PrintAt(i.row, a + 10, t.substr(6, 4));
      break;
    }
    case ft::kSsn: {
      std::string t = Printable(CellText(s, src, slot));
      t.resize(9, ' ');
      PrintAt(i.row, a, t.substr(0, 3));
      PrintAt(i.row, a + 4, t.substr(3, 2));
      PrintAt(i.row, a + 7, t.substr(5, 4));
      break;
    }
    case ft::kZip: {
      std::string t = Printable(CellText(s, src, slot));
      t.resize(9, ' ');
      PrintAt(i.row, a, t.substr(0, 5));
      PrintAt(i.row, a + 6, t.substr(5, 4));
      break;
    }
    default: break;  // no display type: a field of a dropped look-up file shows nothing
  }
}

// With allFields the field is painted as part of a whole record; without it, from the look-up
// record that the caller has just read into the slot's buffer. A look-up display field does not
// depend on this: its cell holds a record number, and that record is read each time.
void ShowField(FormSession& s, int f, bool allFields) {
  FieldInfoData i = FieldInfo(s, f);
  const int type = FieldWord(s, 1, f, dw::kType);
  const int w = i.last - i.first + 1;
  console::Locate(i.row, i.first);
  console::ShowCursor(false);
  const int g = FieldWord(s, 1, f, dw::kLookField);
  const int slot = i.slot;
  const bool open = SlotOpen(s, slot) && g >= 1 && g <= FieldCount(s, slot);
  if (type == ft::kLookDisplay) {
    int r = CellInt(s, f, 1);
    if (open && r >= 1 && r <= SlotRecordCount(s, slot) && ReadRecord(s, slot, r))
      ShowValue(s, f, i.displayType, g, slot);
    else
      PrintAt(i.row, i.first, std::string(w, ' '));
  } else if (type == ft::kLookValue) {
    if (!open) return;
    // A look-up value field keeps its own copy of the value in slot 1, so a whole record is shown
    // from that copy and not from the look-up file.
    if (allFields) ShowValue(s, f, i.displayType, f, 1);
    else ShowValue(s, f, i.displayType, g, slot);
  } else if (type == ft::kChoice) {
    int r = CellInt(s, f, 1);
    std::string t;
    if (open && r > 0 && r <= SlotRecordCount(s, slot)) {
      // Without allFields nothing is read here, so the buffer must already hold the chosen record.
      if (!allFields || ReadRecord(s, slot, r)) t = Printable(ValueText(s, g, slot));
    }
    t.resize(w, ' ');
    PrintAt(i.row, i.first, t);
  } else {
    ShowValue(s, f, type, f, 1);
  }
}

// With a field given, the slot may be a look-up slot, and record r of that file supplies the
// value. With field 0 all fields of the main form are painted. A deleted record replaces the
// buffer but leaves the screen unchanged.
void ShowRecord(FormSession& s, int slot, int r, int field) {
  if (!ReadRecord(s, slot, r)) return;
  if (IsDeleted(s, slot)) return;
  if (field != 0) {
    ShowField(s, field, false);
    return;
  }
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) ShowField(s, f, true);
}

// The screen is the source of the values: each field's text is read back from its columns,
// converted by display type and put into slot 1's buffer. The form must therefore still be on the
// screen when this is called.
bool StoreRecord(FormSession& s, int r) {
  using namespace console;
  std::vector<CellWord> saved(kCells);
  SaveBox(1, 1, 25, 80, saved);
  PaintBox(1, 1, 24, 80, 112);
  BeepNotice();
  Refresh();
  // The screen must be back before the loop below, or FieldText would read the painted box instead
  // of the fields.
  RestoreBox(1, 1, 25, 80, saved);

  if (s.record[1].empty()) return false;
  // Clears the deletion mark, so storing over a deleted record brings its number back into use.
  s.record[1][0] = ' ';
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    FieldInfoData i = FieldInfo(s, f);
    const int type = FieldWord(s, 1, f, dw::kType);
    const std::string t = FieldText(i.row, i.first, i.last);
    // A choice field is set when the choice is made; a look-up display field holds the
    // record number it shows, which its shown value must not overwrite.
    if (type != ft::kChoice && type != ft::kLookDisplay) {
      // A look-up value field is converted by the type of the field it points to. When its file
      // was dropped the type is 0, no case applies, and the stored value stays as it was.
      switch (i.displayType) {
        case ft::kText:
        case ft::kUpper:
        case ft::kTwoValue:
        case ft::kDigits: SetCellText(s, f, 1, t); break;
        case ft::kInteger: {
          // Halves round upward: 2.5 gives 3 and -2.5 gives -2. The clamp comes before the cast
          // because converting a double outside the range of int is undefined.
          double v = std::floor(Val(NumericTextOf(t)) + 0.5);
          SetCellInt(s, f, 1, static_cast<int>(std::clamp(v, -32768.0, 32767.0)));
          break;
        }
        case ft::kSingle: SetCellSingle(s, f, 1, Val(NumericTextOf(t))); break;
        case ft::kDouble:
        case ft::kMoney: SetCellDouble(s, f, 1, Val(NumericTextOf(t))); break;
        case ft::kDate:
        case ft::kDateDayFirst: {
          int v = kNoDate;
          if (t.find("  ") == std::string::npos) {
            std::string d = t;
            if (i.displayType == ft::kDateDayFirst && d.size() >= 5)
              d = d.substr(3, 2) + "-" + d.substr(0, 2) + d.substr(5);
            v = services::DateToSerial(d);
          }
          SetCellInt(s, f, 1, v);
          break;
        }
        case ft::kPhone: {
          std::string p = t;
          p.resize(14, ' ');
          // Picks out the characters at the offsets ShowValue prints to: "(555) 123-4567" is
          // stored as "5551234567".
          SetCellText(s, f, 1, p.substr(1, 3) + p.substr(6, 3) + p.substr(p.size() - 4));
          break;
        }
        case ft::kSsn: {
          std::string p = t;
          p.resize(11, ' ');
          SetCellText(s, f, 1, p.substr(0, 3) + p.substr(4, 2) + p.substr(p.size() - 4));
          break;
        }
        case ft::kZip: {
          std::string p = t;
          p.resize(10, ' ');
          SetCellText(s, f, 1, p.substr(0, 5) + p.substr(6, 4));
          break;
        }
        default: break;
      }
    }
    if (FieldWord(s, 1, f, dw::kIndexed) != 0) UpdateIndexKey(s, f, r);
  }
  return WriteRecord(s, 1, r);
}

}  // namespace forms
