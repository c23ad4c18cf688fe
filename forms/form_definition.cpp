// Form definitions: the words of the form table and the loading and checking of NAME.FRM.
#include "forms/form_definition.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "forms/record_file.h"
#include "services/errortrap.h"
#include "services/files.h"

namespace forms {


int16_t FormWord(const FormTables& s, int column, int word) {
  if (column < 0 || column > kSlots || word < 0 || word >= kFormWords) return 0;
  return s.form[column][word];
}

int FieldWord(const FormTables& s, int column, int field, int k) {
  return FormWord(s, column, 20 * field + k);
}

int FieldCount(const FormTables& s, int column) { return FormWord(s, column, 0); }
int RecordLength(const FormTables& s, int column) { return FormWord(s, column, 1); }

std::string WordText(const FormTables& s, int column, int word, int chars) {
  std::string out;
  for (int i = 0; i < chars; ++i) {
    uint16_t w = static_cast<uint16_t>(FormWord(s, column, word + i / 2));
    char c = static_cast<char>(i % 2 == 0 ? (w & 0xFF) : (w >> 8));
    out += c == 0 ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string FieldName(const FormTables& s, int column, int field) {
  return WordText(s, column, 20 * field + dw::kName, 8);
}

std::string LookupName(const FormTables& s, int field) {
  return WordText(s, 1, 20 * field + dw::kLookName, 8);
}

int FieldSlot(const FormTables& s, int field) { return FormWord(s, 0, 20 * field + 10); }

bool SafeBaseName(std::string_view name) {
  if (name.empty() || name.size() > 8 || name[0] == '.') return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || std::strchr("!#$%&'()-@^_`{}~", c)) continue;
    return false;
  }
  return true;
}

int DisplayType(const FormSession& s, int column, int field) {
  int type = FieldWord(s, column, field, dw::kType);
  if (type != ft::kLookValue && type != ft::kLookDisplay) return type;
  if (column != 1) return 0;
  int slot = FieldSlot(s, field);
  if (!SlotIsOpen(s, slot)) return 0;
  int g = FieldWord(s, 1, field, dw::kLookField);
  if (g < 1 || g > FieldCount(s, slot)) return 0;
  int t = FieldWord(s, slot, g, dw::kType);
  // A look-up field of a look-up form cannot chain further.
  return (t == ft::kLookValue || t == ft::kLookDisplay || t == ft::kChoice) ? 0 : t;
}

services::Result<void> CheckFormWords(std::span<const int16_t> w) {
  if (w.size() < 2) return services::Fail("too short to hold a form");
  int n = w[0], len = w[1];
  if (n < 1 || n > kMaxFields) return services::Fail("its field count is not 1 to 70");
  if (len < 2) return services::Fail("its record length is too small");
  if (static_cast<size_t>(20 * n + 19) > w.size())
    return services::Fail(static_cast<size_t>(20 * n + 19) > static_cast<size_t>(kFormWords)
                              ? "it has more fields than a form can describe"
                              : "it is cut short");
  int widths = 0;
  for (int f = 1; f <= n; ++f) {
    auto d = [&](int k) { return static_cast<int>(w[20 * f + k]); };
    int row = d(dw::kRow), first = d(dw::kFirst), last = d(dw::kLast), type = d(dw::kType);
    if (row < 1 || row > 25 || first < 1 || last < first || last > 80)
      return services::Fail("field " + std::to_string(f) + " lies outside the screen");
    if (type < 1 || type > 16)
      return services::Fail("field " + std::to_string(f) + " has an unknown type");
    if (d(dw::kWidth) < 1 || d(dw::kWidth) > len)
      return services::Fail("field " + std::to_string(f) + " has a bad width");
    if (first + KindInfo(type).span - 1 > 80)
      return services::Fail("field " + std::to_string(f) + " runs past the screen");
    widths += d(dw::kWidth);
  }
  // The fields follow the status byte in the record, one after another.
  if (widths > len - 1) return services::Fail("its fields do not fit its record");
  return {};
}

services::Result<void> LoadForm(FormTables& s, int column, std::string_view name) {
  std::string file = std::string(name) + ".FRM";
  auto block = services::LoadImage(file);
  if (!block && block.failure().number == services::kFileNotFoundError)
    return services::Fail(file + " is missing", services::kFileNotFoundError);
  if (!block) return block.failure();  // there, but it cannot be read: says why
  auto words = services::WordsFromBytes(*block);
  if (words.size() > static_cast<size_t>(kFormWords)) words.resize(kFormWords);
  if (auto checked = CheckFormWords(words); !checked) return checked;
  s.form[column].fill(0);
  std::copy(words.begin(), words.end(), s.form[column].begin());
  return {};
}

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
    if (i.lookup && SlotIsOpen(s, i.slot)) {
      int g = FieldWord(s, 1, f, dw::kLookField);
      i.lookupIndexed = FieldWord(s, i.slot, g, dw::kIndexed) != 0;
    }
  }
  return i;
}

bool HasOwnIndexes(const FormTables& s) {
  for (int f = 1; f <= FieldCount(s, 1); ++f)
    if (FieldWord(s, 1, f, dw::kIndexed) != 0) return true;
  return false;
}

}  // namespace forms
