/*
 * Turns a form's 16-bit words into a Layout and blanks records by a layout. LoadLayout reads the
 * form, LayoutFromForm checks it and adds up the offsets, and LoadLayout then opens the forms of
 * look-up fields to learn how their values are shown. A bad main form is a failure; a bad look-up
 * form only leaves that field's display as it was.
 */
#include "records/layout.h"

#include "services/errortrap.h"
#include "services/files.h"
#include "services/text.h"

namespace records {
namespace {

// Descriptor words of a field (word 20f + k).
constexpr int kWidthWord = 4, kTypeWord = 5, kLookNameWord = 6, kLookFieldWord = 10, kNameWord = 12,
              kDecimalsWord = 16;

// Two characters to a word, low byte first: 0x494D gives "MI". The caller must have checked that
// the words exist.
std::string WordsText(std::span<const int16_t> w, size_t at, int chars) {
  std::string t;
  for (int i = 0; i < chars; ++i) {
    const auto word = static_cast<uint16_t>(w[at + static_cast<size_t>(i / 2)]);
    t += static_cast<char>(i % 2 == 0 ? word & 0xFF : word >> 8);
  }
  return std::string(services::TrimTrailingBlanks(t));
}

services::Failure Damaged(std::string_view file, const std::string& why) {
  return services::Fail(std::string(file) + ".FRM is damaged: " + why);
}

services::Result<std::vector<int16_t>> FormWords(std::string_view name) {
  const std::string file = std::string(name) + ".FRM";
  auto block = services::LoadImage(file);
  if (!block) return services::Fail(file + " is missing", services::kFileNotFoundError);
  return services::WordsFromBytes(*block);
}

}  // namespace

// The pointer leads into the viewed array, so it is good only while that array stays in place.
const Field* LayoutView::Find(std::string_view name) const {
  for (const Field& f : fields)
    if (f.Name() == name) return &f;
  return nullptr;
}

services::Result<Layout> LayoutFromForm(std::string_view file, std::span<const int16_t> w) {
  if (w.size() < 2) return Damaged(file, "too short to hold a form");
  const int n = w[0], length = w[1];
  if (n < 1 || n > kMaxFields) return Damaged(file, "its field count is not 1 to 70");
  if (length < 2) return Damaged(file, "its record length is too small");
  // The highest word read below is 20n + 16, so this one check covers every field. The count was
  // checked first, which keeps the sum positive.
  if (static_cast<size_t>(20 * n + 19) > w.size()) return Damaged(file, "it is cut short");
  Layout layout{std::string(file), length, {}, {}};
  int offset = 1;
  for (int f = 1; f <= n; ++f) {
    const size_t d = static_cast<size_t>(20 * f);
    const int type = w[d + kTypeWord], width = w[d + kWidthWord];
    const std::string where = "field " + std::to_string(f);
    if (!IsKind(type)) return Damaged(file, where + " has an unknown type");
    if (width < 1 || width > length) return Damaged(file, where + " has a bad width");
    const auto kind = static_cast<Kind>(type);
    const bool numeric = kind == Kind::kInteger || kind == Kind::kSingle || kind == Kind::kDouble || kind == Kind::kMoney;
    layout.fields.emplace_back(WordsText(w, d + kNameWord, 8), kind, offset, width, numeric ? w[d + kDecimalsWord] : 0);
    Lookup lookup;
    if (kind == Kind::kLookValue || kind == Kind::kLookDisplay || kind == Kind::kChoice)
      lookup = {WordsText(w, d + kLookNameWord, 8), w[d + kLookFieldWord]};
    // Pushed for every field, empty or not, because LoadLayout pairs fields and lookups by index.
    layout.lookups.push_back(std::move(lookup));
    offset += width;
  }
  // The offset is now one past the last field: RIDE ends at 278 + 2 = 280, which just fits. Spare
  // bytes at the end are allowed.
  if (offset > length) return Damaged(file, "its fields do not fit its record");
  return layout;
}

services::Result<Layout> LoadLayout(std::string_view name) {
  auto words = FormWords(name);
  if (!words) return words.failure();
  auto layout = LayoutFromForm(name, *words);
  if (!layout) return layout;
  for (size_t i = 0; i < layout->fields.size(); ++i) {
    Field& f = layout->fields[i];
    if (f.kind != Kind::kLookValue) continue;
    // The kind of the field it looks up, from that field's own form.
    const std::string look = services::Upper(layout->lookups[i].file);
    const int g = layout->lookups[i].field;
    // The name must be a bare base name, as FormWords only adds .FRM; a path or extension is
    // passed over.
    if (look.empty() || look.find_first_of("/\\.") != std::string::npos) continue;
    auto other = FormWords(look);
    if (!other) continue;
    auto looked = LayoutFromForm(look, *other);
    // Only one step is followed, so forms that look each other up cannot loop.
    if (!looked || !looked->At(g) || looked->At(g)->kind == Kind::kLookValue) continue;
    f.display = looked->At(g)->kind;
  }
  return layout;
}

void ClearRecord(LayoutView layout, const MutableRecord& record) {
  auto b = record.Bytes();
  // The blanks go in first, over the status byte and any spare bytes too; filling later would wipe
  // out the numbers and dates.
  std::fill(b.begin(), b.end(), static_cast<uint8_t>(' '));
  for (const Field& f : layout.fields) {
    switch (f.kind) {
      case Kind::kDate:
      case Kind::kDateDayFirst: record.SetInt(f, kNoDate); break;
      default:
        // A look-up by value field is blank, whatever it looks up, as the form stores it.
        if (StorageOf(f.kind) != Storage::kText) record.SetNumber(f, 0);
        break;
    }
  }
}

}  // namespace records
