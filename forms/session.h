#pragma once
// What a session of the forms engine holds: the form table, the slots' record files and
// buffers, the indexes, the field editor's state, the search criteria and what the program
// hands the engine. One FormSession is owned by the program; an engine function that needs
// only one part of it takes that part.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/startup.h"
#include "forms/field_kind.h"
#include "records/record_file.h"
#include "services/files.h"
#include "services/screenlib.h"

namespace forms {

constexpr int kFormWords = 1401;  // words 0..1400 of one form column
constexpr int kMaxFields = 70;
constexpr int kSlots = 5;         // slot 1: the open form, 2..5: its look-up files
constexpr int kMaxLookups = 4;
// A record file holding this many records takes no new one (a form, a calculator, an import):
// the record shown after the last, and an index's count with its entries, stay within 16
// bits. Stored records are still changed in place; readers go on to
// records::kMaxRecordNumber.
constexpr int kFullFileRecords = 32765;
// Whether a file of recordCount records takes one more: the one test of that limit.
constexpr bool TakesNewRecord(int recordCount) { return recordCount < kFullFileRecords; }

// Word k of a field descriptor (word 20f + k of a form column).
namespace dw {
constexpr int kRow = 1, kFirst = 2, kLast = 3, kWidth = 4, kType = 5, kLookName = 6,
              kValue1 = 6, kValue2 = 7, kLookField = 10, kIndexed = 11, kName = 12,
              kDecimals = 16, kProtected = 18;
}

// Field types as the descriptor words hold them (what each means: field_kind.h).
namespace ft {
constexpr int Of(FieldKind k) { return static_cast<int>(k); }
constexpr int kText = Of(FieldKind::kText), kUpper = Of(FieldKind::kUpper), kInteger = Of(FieldKind::kInteger),
              kSingle = Of(FieldKind::kSingle), kDouble = Of(FieldKind::kDouble), kDate = Of(FieldKind::kDate),
              kPhone = Of(FieldKind::kPhone), kSsn = Of(FieldKind::kSsn), kZip = Of(FieldKind::kZip),
              kMoney = Of(FieldKind::kMoney), kLookValue = Of(FieldKind::kLookValue),
              kLookDisplay = Of(FieldKind::kLookDisplay), kChoice = Of(FieldKind::kChoice),
              kTwoValue = Of(FieldKind::kTwoValue), kDateDayFirst = Of(FieldKind::kDateDayFirst),
              kDigits = Of(FieldKind::kDigits);
}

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

}  // namespace forms
