#include "forms/field_kind.h"

#include <array>

namespace forms {
namespace {

constexpr PicturePart kDateParts[] = {{0, 2, -1}, {3, 2, -1}, {6, 4, -1}};
// "(xxx) xxx-xxxx"
constexpr PicturePart kPhoneParts[] = {{1, 3, 0}, {6, 3, 3}, {10, 4, 6}};
// "xxx-xx-xxxx"
constexpr PicturePart kSsnParts[] = {{0, 3, 0}, {4, 2, 3}, {7, 4, 5}};
// "xxxxx-xxxx"
constexpr PicturePart kZipParts[] = {{0, 5, 0}, {6, 4, 5}};

constexpr FieldKindInfo kText{KindFamily::kText, 32, 126, 1, 0, {}};
constexpr FieldKindInfo kOther{KindFamily::kOther, 32, 126, 1, 0, {}};

// Index: the display type.
constexpr std::array<FieldKindInfo, 17> kKinds = {{
    kOther,                                                // 0: no kind
    kText,                                                 // 1 text
    {KindFamily::kText, 32, 96, 1, 0, {}},                 // 2 upper-case text
    {KindFamily::kNumber, 48, 57, 1, 0, {}},               // 3 integer
    {KindFamily::kNumber, 46, 57, 1, 0, {}},               // 4 single
    {KindFamily::kNumber, 46, 57, 1, 0, {}},               // 5 double
    {KindFamily::kDate, 48, 57, 10, 0, kDateParts},        // 6 date
    {KindFamily::kComposite, 47, 57, 14, 10, kPhoneParts},  // 7 phone
    {KindFamily::kComposite, 48, 57, 11, 9, kSsnParts},    // 8 social security number
    {KindFamily::kComposite, 48, 57, 10, 9, kZipParts},    // 9 zip
    {KindFamily::kNumber, 46, 57, 1, 0, {}},               // 10 money
    kOther,                                                // 11 look-up value
    kOther,                                                // 12 look-up display
    kOther,                                                // 13 choice
    {KindFamily::kText, 32, 126, 1, 0, {}},                // 14 two-value
    {KindFamily::kDate, 48, 57, 10, 0, kDateParts},        // 15 date, day first
    {KindFamily::kText, 48, 57, 1, 0, {}},                 // 16 digits
}};

}  // namespace

const FieldKindInfo& KindInfo(int displayType) {
  if (displayType < 1 || displayType >= static_cast<int>(kKinds.size())) return kKinds[0];
  return kKinds[static_cast<size_t>(displayType)];
}

bool IsTextKind(int t) { return KindInfo(t).family == KindFamily::kText; }
bool IsNumberKind(int t) { return KindInfo(t).family == KindFamily::kNumber; }
bool IsDateKind(int t) { return KindInfo(t).family == KindFamily::kDate; }

std::string CompositeFromPicture(int displayType, std::string picture) {
  const FieldKindInfo& k = KindInfo(displayType);
  picture.resize(static_cast<size_t>(k.span), ' ');
  std::string stored;
  for (const PicturePart& p : k.parts) stored += picture.substr(static_cast<size_t>(p.column), static_cast<size_t>(p.width));
  return stored;
}

std::string PartOfStored(const PicturePart& part, std::string stored, int storedLength) {
  stored.resize(static_cast<size_t>(storedLength), ' ');
  return stored.substr(static_cast<size_t>(part.stored), static_cast<size_t>(part.width));
}

}  // namespace forms
