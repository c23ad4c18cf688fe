#pragma once
// The one table of what a field kind (a form's display type, descriptor word 5) means to the
// forms engine: the keys it takes, the screen columns of its picture and the characters of
// the stored text each part of the picture shows. Showing, taking, editing and searching a
// field all read it here.
#include <span>
#include <string>

namespace forms {

enum class FieldKind {
  kText = 1, kUpper = 2, kInteger = 3, kSingle = 4, kDouble = 5, kDate = 6, kPhone = 7,
  kSsn = 8, kZip = 9, kMoney = 10, kLookValue = 11, kLookDisplay = 12, kChoice = 13,
  kTwoValue = 14, kDateDayFirst = 15, kDigits = 16,
};

// How the engine handles a kind's value.
enum class KindFamily {
  kText,       // its characters as typed (text, upper case, two-value, digits)
  kNumber,     // a number shown by its picture (integer, single, double, money)
  kDate,       // a day serial shown as MM-DD-YYYY (DD-MM-YYYY day first)
  kComposite,  // digits stored together, shown in parts (phone, social security, zip)
  kOther,      // look-up and choice fields, by what they point at
};

// One part of a field's picture: columns from the field's first column, and where in the
// stored text (composite kinds) its characters are kept.
struct PicturePart {
  int column;
  int width;
  int stored;
};

struct FieldKindInfo {
  KindFamily family;
  int lowest, highest;  // the characters typed into it are taken from this range
  int span;             // screen columns of its picture (composite and dates), else 1
  int storedLength;     // characters stored of a composite kind, else 0
  std::span<const PicturePart> parts;  // the parts typed one by one; none for a plain field
};

// The entry of a display type; a type outside 1 to 16 has no family of its own (kOther) and
// takes every printable character.
const FieldKindInfo& KindInfo(int displayType);

bool IsTextKind(int displayType);    // 1, 2, 14, 16
bool IsNumberKind(int displayType);  // 3, 4, 5, 10
bool IsDateKind(int displayType);    // 6, 15

// The stored text of a composite field from the picture on the screen (its parts joined),
// and the pictures' parts filled from the stored text (blank-padded to the stored length).
std::string CompositeFromPicture(int displayType, std::string picture);
std::string PartOfStored(const PicturePart& part, std::string stored, int storedLength);

}  // namespace forms
