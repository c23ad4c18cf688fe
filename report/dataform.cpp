/*
 * Turns a form file into a table of field definitions and reads stored values through it.
 * LoadDataForm checks the file, then gives each field its offset and a codec; the Field functions
 * decode record bytes with that codec, and FieldNumber picks the decoding by display type. A
 * display type is changed through SetDisplayType, which keeps the codec in step.
 */
#include "report/dataform.h"

#include "services/text.h"
#include <algorithm>

#include "forms/forms.h"
#include "services/files.h"

namespace report {

namespace {

// Unpacks two characters per word, low byte first: 0x4241 gives "AB". Zero bytes and words past
// the end become blanks, so the result has exactly the asked length.
std::string WordsText(const std::vector<int16_t>& w, size_t at, int chars) {
  std::string s;
  for (int i = 0; i < chars; ++i) {
    size_t word = at + i / 2;
    uint16_t v = word < w.size() ? static_cast<uint16_t>(w[word]) : 0;
    char c = static_cast<char>(i % 2 == 0 ? (v & 0xFF) : (v >> 8));
    s += c == '\0' ? ' ' : c;
  }
  return s;
}


}  // namespace

std::string FieldDef::Trimmed() const { return std::string(services::TrimTrailingBlanks(name)); }

int DataForm::Find(std::string_view n) const {
  // Without this test the resize below would cut a longer name to 8 characters, and it could match
  // a field it does not name.
  if (n.size() > 8) return 0;
  std::string padded(n);
  padded.resize(8, ' ');
  for (int f = 1; f <= Count(); ++f)
    if (fields[f].name == padded) return f;
  return 0;
}

std::string NotFoundMessage(std::string_view name) {
  return "File: " + std::string(name) + " not found!  Cannot continue.";
}

std::string WithoutExtension(std::string_view fileName) {
  size_t slash = fileName.find_last_of("/\\:");
  // The dot is sought after the last separator, so "A.B\REP.RPT" gives "A.B\REP". Of several dots
  // in the name the first one counts: "REP.OLD.RPT" gives "REP".
  size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = fileName.find('.', start);
  return std::string(fileName.substr(0, dot));
}

services::Result<DataForm> LoadDataForm(std::string_view base) {
  const std::string file = std::string(base) + ".FRM";
  if (!services::FileExists(file)) return services::Fail(NotFoundMessage(file));
  auto block = services::LoadImage(services::ResolveDosName(file));
  if (!block) return services::Fail(NotFoundMessage(file));
  auto words = services::WordsFromBytes(*block);
  if (words.size() > static_cast<size_t>(forms::kFormWords)) words.resize(forms::kFormWords);
  // Must come before any word is used: the count, the record length and the indexing below are
  // taken from the file as they stand.
  if (auto checked = forms::CheckFormWords(words); !checked)
    return services::Fail(file + " is damaged: " + checked.message());
  DataForm form;
  form.base = std::string(base);
  form.recordLength = words[1];
  const int n = words[0];
  form.fields.resize(n + 1);
  // Fields lie one after another behind the status byte: widths 8 and 4 give offsets 1 and 9, and
  // the sum ends at 13.
  int offset = 1;
  for (int f = 1; f <= n; ++f) {
    // Field f has 20 words starting at word 20 * f; the count and record length come before field
    // 1.
    auto d = [&](int k) { return static_cast<int>(words[20 * f + k]); };
    FieldDef& fd = form.fields[f];
    fd.row = d(forms::dw::kRow);
    fd.first = d(forms::dw::kFirst);
    fd.last = d(forms::dw::kLast);
    fd.width = d(forms::dw::kWidth);
    fd.type = fd.displayType = d(forms::dw::kType);
    fd.indexed = d(forms::dw::kIndexed) != 0;
    fd.name = WordsText(words, 20 * f + forms::dw::kName, 8);
    fd.decimals = std::clamp(d(forms::dw::kDecimals), 0, 20);
    if (fd.type >= forms::ft::kLookValue && fd.type <= forms::ft::kChoice) {
      fd.lookName = std::string(services::TrimTrailingBlanks(WordsText(words, 20 * f + forms::dw::kLookName, 8)));
      fd.lookField = d(forms::dw::kLookField);
    }
    fd.offset = offset;
    offset += fd.width;
    // A type code the codec does not know is read as text.
    const records::Kind kind = records::IsKind(fd.type) ? static_cast<records::Kind>(fd.type) : records::Kind::kText;
    fd.codec = records::Field(services::TrimTrailingBlanks(fd.name), kind, fd.offset, fd.width, fd.decimals);
  }
  // The offset is now one past the last field, so it may equal the record length but not exceed
  // it.
  if (offset > form.recordLength)
    return services::Fail(file + " is damaged: its fields are wider than its records");
  return form;
}

std::string_view FieldBytes(const FieldDef& f, std::span<const uint8_t> record) {
  return records::RecordView(record).Text(f.codec);
}

int16_t FieldInt(const FieldDef& f, std::span<const uint8_t> record) {
  return static_cast<int16_t>(records::RecordView(record).Int(f.codec));
}

double FieldReal(const FieldDef& f, std::span<const uint8_t> record) {
  const records::RecordView view(record);
  // A real narrower than a double holds a single, whatever its type says.
  if (f.displayType == forms::ft::kSingle || f.width < 8) return view.Single(f.codec);
  return view.Double(f.codec);
}

// The stored type is left alone, so a choice field is still recognised as one after its display
// type changes.
void SetDisplayType(FieldDef& f, int type) {
  f.displayType = type;
  f.codec.display = records::IsKind(type) ? static_cast<records::Kind>(type) : records::Kind::kText;
}

services::Result<records::FileView> ReadRecordFile(std::string_view name, int recordLength) {
  if (!services::FileExists(name)) return records::FileView({}, recordLength, std::string(name));
  return records::ReadWholeFile(services::ResolveDosName(name), recordLength);
}

// Dates of type 6 come back as their stored integer. Types outside both numeric groups, unresolved
// look-ups among them, are converted from their text.
double FieldNumber(const FieldDef& f, std::span<const uint8_t> record) {
  if (IsIntegerType(f.displayType)) return FieldInt(f, record);
  if (IsRealType(f.displayType)) {
    double v = FieldReal(f, record);
    return v == v ? v : 0;  // a stored NaN counts as nothing
  }
  return forms::Val(FieldBytes(f, record));
}

bool IsTextLike(int t) { return t == 1 || t == 2 || t == 7 || t == 8 || t == 9 || t == 14 || t == 16; }
bool IsIntegerType(int t) { return t == 3 || t == 6 || t == 13; }
bool IsRealType(int t) { return t == 4 || t == 5 || t == 10; }

}  // namespace report
