/*
 * Turns a record file into CSV rows that show what the form shows. ExportCsv checks the name and
 * files, opens the form and walks the records; ShownValue resolves choices and look-ups for each
 * field, and ValueOf formats the plain types. All of them share the FormSession, whose slot 1
 * holds the record being exported and whose other slots hold look-up records. CsvField does the
 * quoting last, on finished text.
 */
#include "import/csv_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "console/cp437.h"
#include "forms/forms.h"
#include "services/calendar.h"
#include "services/files.h"
#include "services/text.h"

namespace rideimport {
namespace {

// NUL bytes count as blanks, so a field padded with either is cut at its last real character.
// Leading blanks stay.
std::string Trimmed(std::string t) {
  for (char& c : t)
    if (c == 0) c = ' ';
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The decimals come from the form's field description and are held to 0 to 10; 12.5 with 2
// decimals gives 12.50.
std::string Number(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 10), v);
  return buf;
}

// Field g of the slot's record buffer as the form shows a value of that display type.
std::string ValueOf(const forms::FormSession& s, int g, int slot, int type) {
  using namespace forms::ft;
  switch (type) {
    case kText:
    case kUpper:
    case kTwoValue:
    case kDigits: return console::Cp437ToUtf8(Trimmed(forms::CellText(s, g, slot)));
    case kInteger: return std::to_string(forms::CellInt(s, g, slot));
    case kSingle:
    case kDouble:
    case kMoney:
      return Number(forms::CellNumber(s, g, slot, type), forms::FieldWord(s, slot, g, forms::dw::kDecimals));
    case kDate:
    case kDateDayFirst: {
      const int v = forms::CellInt(s, g, slot);
      // A value at or below kNoDate is an empty cell and never reaches SerialToDate.
      if (v <= forms::kNoDate) return {};
      const std::string d = services::SerialToDate(static_cast<services::DaySerial>(v));
      // Rearranges month, day, year into year, month, day: 03-09-1990 becomes 1990-03-09. Both
      // date types come out alike, so the order on the form does not matter here.
      return d.substr(6, 4) + "-" + d.substr(0, 2) + "-" + d.substr(3, 2);
    }
    case kPhone: {
      std::string t = forms::CellText(s, g, slot);
      // Padding to the full length keeps the substr calls below from throwing on a short text.
      // 1234567890 becomes (123) 456-7890.
      t.resize(10, ' ');
      if (t.find_first_not_of(' ') == std::string::npos) return {};
      return "(" + t.substr(0, 3) + ") " + t.substr(3, 3) + "-" + t.substr(6, 4);
    }
    case kSsn: {
      std::string t = forms::CellText(s, g, slot);
      t.resize(9, ' ');
      if (t.find_first_not_of(' ') == std::string::npos) return {};
      return t.substr(0, 3) + "-" + t.substr(3, 2) + "-" + t.substr(5, 4);
    }
    case kZip: {
      std::string t = forms::CellText(s, g, slot);
      t.resize(9, ' ');
      if (t.find_first_not_of(' ') == std::string::npos) return {};
      // The last four places are added only when filled: 123456789 gives 12345-6789, while 12345
      // stays as it is.
      const std::string plus = Trimmed(t.substr(5, 4));
      return Trimmed(t.substr(0, 5)) + (plus.empty() ? "" : "-" + plus);
    }
    // Choice and look-up types end here too, so a looked-up field of such a type is shown empty.
    default: return {};
  }
}

std::string ShownValue(forms::FormSession& s, int f) {
  const int type = forms::FieldWord(s, 1, f, forms::dw::kType);
  if (type == forms::ft::kChoice) {
    // The cell holds a record number, and the list made for this field gives its text. A number
    // not in the list gives an empty value.
    const int r = forms::CellInt(s, f, 1);
    for (const forms::ChoiceList& list : s.choices) {
      if (list.field != f) continue;
      for (size_t k = 0; k < list.records.size(); ++k)
        if (list.records[k] == r) return console::Cp437ToUtf8(Trimmed(list.texts[k]));
    }
    return {};
  }
  if (type == forms::ft::kLookDisplay) {
    // The record number of the look-up file: its field shown.
    const int slot = forms::FieldSlot(s, f);
    const int g = forms::FieldWord(s, 1, f, forms::dw::kLookField);
    const int r = forms::CellInt(s, f, 1);
    // The tests run left to right, so ReadRecord is called only with a slot, field and record in
    // range. Slot 1 is refused because reading into it would replace the record being exported.
    if (slot < 2 || slot > forms::kSlots || s.fileName[slot].empty() || g < 1 ||
        g > forms::FieldCount(s, slot) || r < 1 || r > forms::SlotRecordCount(s, slot) ||
        !forms::ReadRecord(s, slot, r))
      return {};
    return ValueOf(s, g, slot, forms::FieldWord(s, slot, g, forms::dw::kType));
  }
  return ValueOf(s, f, 1, forms::DisplayType(s, 1, f));
}

}  // namespace

std::string CsvField(std::string_view v) {
  // Most text passes unchanged; a \"b\" becomes \"a \"\"b\"\"\", the inner quotes doubled and the
  // whole enclosed.
  if (v.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(v);
  std::string out = "\"";
  for (char c : v) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

services::Result<void> ExportCsv(std::string_view nameIn, std::ostream& out) {
  const std::string name = services::Upper(nameIn);
  // The name is checked before it becomes part of any file name, and nothing is written to out
  // until the form is open.
  if (!forms::SafeBaseName(name)) {
    return services::Fail("\"" + std::string(nameIn) + "\" is not the name of a record file (1 to 8 letters, as RIDE)");
  }
  if (!services::FileExists(name + ".FRM")) {
    return services::Fail("this logbook has no form " + name + ".FRM");
  }
  if (!services::FileExists(name + ".DAT")) {
    return services::Fail("this logbook has no record file " + name + ".DAT");
  }
  forms::FormSession s;
  const auto opened = forms::OpenForm(s, name);
  if (!opened) return opened.failure();
  // The export goes on; what the rider must know about the file goes to stderr beside it.
  if (!opened->notice.empty()) std::fprintf(stderr, "vltrlog: %s\n", opened->notice.c_str());
  const int n = forms::FieldCount(s, 1);
  std::string line;
  for (int f = 1; f <= n; ++f) line += (f > 1 ? "," : "") + CsvField(forms::FieldName(s, 1, f));
  out << line << "\r\n";
  for (int r = 1; r <= s.recordCount; ++r) {
    // A record that cannot be read is left out just like a deleted one, and the export goes on.
    if (!forms::ReadRecord(s, 1, r) || forms::IsDeleted(s, 1)) continue;
    // Look-up reads replace slot buffers: the record's own values are taken first.
    std::vector<std::string> values;
    // Fields are numbered from 1 and the vector from 0, hence f - 1 below.
    for (int f = 1; f <= n; ++f) values.push_back(ShownValue(s, f));
    line.clear();
    for (int f = 1; f <= n; ++f) line += (f > 1 ? "," : "") + CsvField(values[f - 1]);
    out << line << "\r\n";
  }
  forms::CloseForm(s);
  return {};
}

}  // namespace rideimport
