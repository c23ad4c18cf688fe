#pragma once
// The forms engine: form definitions in the form table, record files bound to the
// field-value table, look-up files, choice lists, showing and storing records.
//
// Everything a data-file session holds lives in one FormSession owned by the program. The
// session is a key loop around the engine: OpenForm and LoadIndexes (index.h), then
// NewBlankRecord or ShowRecord, then VisitField and NextField (editor.h) field after field
// until an exit that NextField does not take (function keys, Esc), which the session
// handles: StoreRecord (F2), ClearField (F5), StartCriteriaEntry (F9), SearchKey and
// LookupSearchKey (Shift-F4, Shift-F3), LeaveCriteriaEntry (Esc while criteria are
// entered; search.h), and SaveIndexes when it ends.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_file.h"
#include "services/files.h"
#include "services/result.h"
#include "services/screenlib.h"
#include "console/startup.h"

namespace forms {

constexpr int kFormWords = 1401;  // words 0..1400 of one form column
constexpr int kMaxFields = 70;
constexpr int kSlots = 5;         // slot 1: the open form, 2..5: its look-up files
constexpr int kMaxLookups = 4;
// A date field left at its empty template ("not a date" is services::kNotADate).
constexpr int16_t kNoDate = -32765;
constexpr int kMaxRecords = 32765;

// Word k of a field descriptor (word 20f + k of a form column).
namespace dw {
constexpr int kRow = 1, kFirst = 2, kLast = 3, kWidth = 4, kType = 5, kLookName = 6,
              kValue1 = 6, kValue2 = 7, kLookField = 10, kIndexed = 11, kName = 12,
              kDecimals = 16, kProtected = 18;
}

// Field types.
namespace ft {
constexpr int kText = 1, kUpper = 2, kInteger = 3, kSingle = 4, kDouble = 5, kDate = 6,
              kPhone = 7, kSsn = 8, kZip = 9, kMoney = 10, kLookValue = 11, kLookDisplay = 12,
              kChoice = 13, kTwoValue = 14, kDateDayFirst = 15, kDigits = 16;
}
bool IsTextKind(int displayType);    // 1, 2, 14, 16
bool IsNumberKind(int displayType);  // 3, 4, 5, 10

using FormColumn = std::array<int16_t, kFormWords>;

struct FieldInfoData {
  int row = 0, first = 0, last = 0;
  int displayType = 0;
  bool indexed = false;        // word 11 of the field itself
  bool lookup = false;         // types 11 and 12
  int slot = 1;                // the look-up slot for 11, 12, 13; else 1
  bool lookupIndexed = false;  // 11 and 12: word 11 of the look-up field
};

// One list per choice field: entry k shows texts[k-1] and stands for records[k-1].
struct ChoiceList {
  int field = 0;
  std::vector<std::string> texts;
  std::vector<int> records;
};

// An index loaded for the session; id 0 marks an empty slot.
struct IndexSlot {
  int id = 0;
  std::vector<int16_t> entries;  // entries 0..upper
};

// Search criteria per field 1..70 (text, lower and upper bound).
struct Criteria {
  std::array<std::string, kMaxFields + 1> text;
  std::array<double, kMaxFields + 1> lower{};
  std::array<double, kMaxFields + 1> upper{};
  void Clear();
};

// The screen libraries the engine draws from; the program owns them (none: nothing drawn).
struct ScreenSources {
  const services::ScreenLibrary* general = nullptr;  // "STAND-BY", "FUNKEY"
  const services::ScreenLibrary* forms = nullptr;    // the form backgrounds
  // The program's own key line for row 25 (the calculators'); none: "FUNKEY" of general.
  const services::ScreenLibrary* keyLineLibrary = nullptr;
  std::string keyLine;
};

struct FormSession;

// What the session does after field f was left (the ride and goals forms compute fields);
// empty: nothing.
using ComputeFieldsHook = std::function<void(FormSession& s, int f)>;
// Whether a number typed into field f is in the field's range: empty when it is, else what
// row 25 says (the range); empty hook: every number that fits the field is taken.
using FieldRangeHook = std::function<std::string(const FormSession& s, int f, double value)>;

// Where the field editor stands: editing a record, entering or searching by criteria, or on
// a look-up field (3 entered, 4 searching its look-up file).
enum class EntryMode { kEditing, kCriteria, kSearching, kLookup, kLookupSearching };
inline bool IsLookupMode(EntryMode m) { return m >= EntryMode::kLookup; }

// Form table: column 0 per-field work area, 1 the open form, 2..5 its look-up forms.
struct FormTables {
  std::array<FormColumn, kSlots + 1> form{};
  std::string name;  // base name of the open form
  std::vector<ChoiceList> choices;
};

// The slots' record files and their record buffers; the field-value table's cells are
// spans of the buffers.
struct OpenFiles {
  // Base names of the slots' files; an empty name is a closed slot.
  std::array<std::string, kSlots + 1> fileName;
  std::array<records::RecordFile, kSlots + 1> file;
  std::array<std::vector<uint8_t>, kSlots + 1> record;
  std::array<std::array<int, kMaxFields + 1>, kSlots + 1> cellOffset{};
  int recordCount = 0;  // of the open file
};

// Indexes (slots 1..5) and the highest record count they can take (0: no limit).
struct LoadedIndexes {
  std::array<IndexSlot, kSlots + 1> indexes;
  int indexCapacity = 0;
  bool indexesChanged = false;  // a key was stored since they were loaded: saved at the end
};

// The field editor's state.
struct EditorState {
  bool insertMode = false;
  bool formChanged = false;
  bool newRecord = false;
  bool noticeShown = false;  // a word on row 25 over the key line, until the next key
  int startColumn = 0;       // where the next text field's editing starts (0: its first column)
  int currentRecord = 0;
  EntryMode mode = EntryMode::kEditing;
  EntryMode rememberedMode = EntryMode::kEditing;  // the mode a look-up field returns to
};

// Search criteria of the open file and of the look-up search.
struct SearchState {
  Criteria criteria;
  Criteria lookupCriteria;
  int lookupStart = 0;  // position of the look-up search
  int lookupDirection = 1;
};

// What the program hands the engine: colours, screen libraries and its hook.
struct SessionSetting {
  console::ColourSet colours{};
  ScreenSources screens;
  ComputeFieldsHook computeFields;
  FieldRangeHook fieldRange;
};

// Everything a data-file session holds, made of its parts; an engine function that needs
// only one part takes that part.
struct FormSession : FormTables, OpenFiles, LoadedIndexes, EditorState, SearchState,
                     SessionSetting {};

// Form table access; words outside the column read as 0.
int16_t FormWord(const FormSession& s, int column, int word);
int FieldWord(const FormSession& s, int column, int field, int k);
int FieldCount(const FormSession& s, int column = 1);
int RecordLength(const FormSession& s, int column = 1);
// The 8-character name in words 12..15 (or 6..9 for the look-up name) without trailing blanks.
std::string WordText(const FormSession& s, int column, int word, int chars);
std::string FieldName(const FormSession& s, int column, int field);
std::string LookupName(const FormSession& s, int field);
int FieldSlot(const FormSession& s, int field);  // column 0, word 20f+10
// Whether a name read from a form can name a file of the current directory: 1 to 8
// characters of a DOS base name, so that no form can reach a file elsewhere.
bool SafeBaseName(std::string_view name);
// The display type of field f of a column (11, 12: the type of the look-up field).
int DisplayType(const FormSession& s, int column, int field);

// Checks a form block (words): a failure says why it cannot be used.
services::Result<void> CheckFormWords(std::span<const int16_t> words);

// Loads NAME.FRM into a column. A missing file fails with the trap's "file not found"
// number, a damaged one with why it cannot be used.
services::Result<void> LoadForm(FormSession& s, int column, std::string_view name);

// OpenForm: the number of records, or -1 when the form could not be opened. A missing file
// went to the error trap. What the rider must be told (a damaged form; a record file that
// ends in part of a record or holds more records than can be used) goes into *notice for the
// caller to show and wait on; without it, it is shown on row 25 at once.
int OpenForm(FormSession& s, std::string_view name, std::string* notice = nullptr);
bool OpenRecordFile(FormSession& s, int slot, std::string_view name);
void LinkLookups(FormSession& s);
void BuildChoiceLists(FormSession& s);
// Closes every slot's file.
void CloseForm(FormSession& s);
int SlotRecordCount(const FormSession& s, int slot);

FieldInfoData FieldInfo(const FormSession& s, int f);

// Cell (f, slot) of the field-value table; (0, slot) is the status byte.
std::span<uint8_t> Cell(FormSession& s, int f, int slot);
std::span<const uint8_t> Cell(const FormSession& s, int f, int slot);
int CellInt(const FormSession& s, int f, int slot);
double CellSingle(const FormSession& s, int f, int slot);
double CellDouble(const FormSession& s, int f, int slot);
std::string CellText(const FormSession& s, int f, int slot);
void SetCellInt(FormSession& s, int f, int slot, int value);
void SetCellText(FormSession& s, int f, int slot, std::string_view text);
// A 4-byte single or 8-byte double into a cell (writers of whole records: the sample log).
void SetCellSingle(FormSession& s, int f, int slot, double v);
void SetCellDouble(FormSession& s, int f, int slot, double v);
// Slot 1's record buffer as an empty form stores it: text blank, numbers 0, dates empty, no
// choice made (writers of whole records: the sample log, the import).
void ClearRecord(FormSession& s);
// A stored number of a numeric display type as a double.
double CellNumber(const FormSession& s, int f, int slot, int displayType);

bool ReadRecord(FormSession& s, int slot, int r);
// Whether the open form marks any of its own fields as indexed.
bool HasOwnIndexes(const FormSession& s);
bool IsDeleted(const FormSession& s, int slot);
// Writes the slot's record buffer as record r.
bool WriteRecord(FormSession& s, int slot, int r);

void ShowRecord(FormSession& s, int slot, int r, int field);
// Shows one field of the open form from the cells (after a read); what ShowRecord does per field.
void ShowField(FormSession& s, int f, bool allFields);
bool StoreRecord(FormSession& s, int r);

// Writes a number into field f; false when refused (too wide for the field).
bool ShowNumber(const FormSession& s, int f, double value, int displayType);
// The text ShowNumber writes for width w, d decimals; empty when refused.
std::string NumberPicture(double value, int width, int decimals, int displayType);
std::string FieldText(int row, int first, int last);

// The field's screen text with "(" made "-" and every character other than
// "0123456789+-.EeDd" removed; the rest closes up and blanks fill the end.
std::string NumericText(int row, int first, int last);
std::string NumericTextOf(std::string_view text);
// A number read from the start of a text (blanks skipped); 0 when there is none.
double Val(std::string_view text);

// A screen of the general library, and the open form's background from the form
// library; false when the library or the screen is missing.
bool ShowGeneralScreen(const FormSession& s, std::string_view name);
bool ShowFormScreen(const FormSession& s);
// The program's key line on row 25, after a message there.
void ShowKeyLine(const FormSession& s);


}  // namespace forms
