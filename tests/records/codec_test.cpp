// Every field kind against bytes written out by hand, both ways, with the limits of each.
#include "records/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace records {
namespace {

using Bytes = std::vector<uint8_t>;

// A record of status byte + the field at offset 1, the field's bytes given.
Bytes RecordWith(const Bytes& field) {
  Bytes r(field.size() + 1, ' ');
  for (size_t i = 0; i < field.size(); ++i) r[i + 1] = field[i];
  return r;
}

TEST(Codec, TwoByteKindsReadAndWriteTheirLittleEndianWords) {
  const struct {
    Kind kind;
    int value;
    Bytes bytes;
  } cases[] = {
      {Kind::kInteger, 0, {0x00, 0x00}},
      {Kind::kInteger, 1, {0x01, 0x00}},
      {Kind::kInteger, 258, {0x02, 0x01}},
      {Kind::kInteger, -1, {0xFF, 0xFF}},
      {Kind::kInteger, 32767, {0xFF, 0x7F}},
      {Kind::kInteger, -32768, {0x00, 0x80}},
      {Kind::kDate, kNoDate, {0x03, 0x80}},
      {Kind::kDate, 16967, {0x47, 0x42}},  // a day of 2026
      {Kind::kDateDayFirst, 31, {0x1F, 0x00}},
      {Kind::kChoice, 0, {0x00, 0x00}},  // no choice made
      {Kind::kChoice, 300, {0x2C, 0x01}},
      {Kind::kLookDisplay, 7, {0x07, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Field f("F", c.kind, 1, 2);
    const Bytes stored = RecordWith(c.bytes);
    EXPECT_EQ(RecordView(stored).Int(f), c.value);
    EXPECT_EQ(RecordView(stored).Number(f), c.value);
    Bytes written(3, ' ');
    MutableRecord(written).SetInt(f, c.value);
    EXPECT_EQ(written, stored);
  }
}

TEST(Codec, IntegersBeyondSixteenBitsAreHeldAtTheLimits) {
  const Field f("F", Kind::kInteger, 1, 2);
  const struct {
    double value;
    int stored;
  } cases[] = {{40000, 32767}, {-40000, -32768}, {2.5, 3}, {-2.5, -3}, {1e300, 32767}, {NAN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Bytes r(3, ' ');
    MutableRecord(r).SetNumber(f, c.value);
    EXPECT_EQ(RecordView(r).Int(f), c.stored);
  }
  Bytes r(3, ' ');
  MutableRecord(r).SetInt(f, 1 << 20);
  EXPECT_EQ(RecordView(r).Int(f), 32767);
}

TEST(Codec, SinglesAndDoublesAreIeeeLittleEndian) {
  const struct {
    Kind kind;
    double value;
    Bytes bytes;
  } cases[] = {
      {Kind::kSingle, 0.0, {0, 0, 0, 0}},
      {Kind::kSingle, 1.0, {0x00, 0x00, 0x80, 0x3F}},
      {Kind::kSingle, -2.5, {0x00, 0x00, 0x20, 0xC0}},
      {Kind::kSingle, 18.5, {0x00, 0x00, 0x94, 0x41}},
      {Kind::kSingle, std::numeric_limits<float>::max(), {0xFF, 0xFF, 0x7F, 0x7F}},
      {Kind::kSingle, std::numeric_limits<float>::denorm_min(), {0x01, 0x00, 0x00, 0x00}},
      {Kind::kDouble, 1.0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {Kind::kDouble, 2450.0, {0, 0, 0, 0, 0, 0x24, 0xA3, 0x40}},
      {Kind::kMoney, -0.5, {0, 0, 0, 0, 0, 0, 0xE0, 0xBF}},
      {Kind::kDouble, std::numeric_limits<double>::lowest(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const int width = static_cast<int>(c.bytes.size());
    const Field f("F", c.kind, 1, width, 2);
    const Bytes stored = RecordWith(c.bytes);
    EXPECT_EQ(RecordView(stored).Number(f), c.value);
    Bytes written(c.bytes.size() + 1, ' ');
    MutableRecord(written).SetNumber(f, c.value);
    EXPECT_EQ(written, stored);
  }
  // A single keeps a single's precision: 0.1 is stored as the nearest float.
  const Field single("F", Kind::kSingle, 1, 4);
  Bytes r(5, ' ');
  MutableRecord(r).SetSingle(single, 0.1);
  EXPECT_EQ(RecordView(r).Single(single), 0.1f);
  EXPECT_NE(RecordView(r).Number(single), 0.1);
}

TEST(Codec, TextKindsAreBlankPaddedAndCutAtTheirWidth) {
  const struct {
    Kind kind;
    int width;
    std::string text, stored;
  } cases[] = {
      {Kind::kText, 8, "Road", "Road    "},
      {Kind::kText, 4, "Tandem", "Tand"},
      {Kind::kUpper, 3, "", "   "},
      {Kind::kPhone, 10, "5035550142", "5035550142"},
      {Kind::kSsn, 9, "123456789", "123456789"},
      {Kind::kZip, 9, "97201", "97201    "},
      {Kind::kDigits, 4, "2026", "2026"},
      {Kind::kTwoValue, 1, "P", "P"},
      {Kind::kText, 5, std::string("\x82t\xE9", 3), std::string("\x82t\xE9  ", 5)},  // code page 437 as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Field f("F", c.kind, 1, c.width);
    Bytes r(static_cast<size_t>(c.width) + 2, 'x');
    MutableRecord(r).SetText(f, c.text);
    EXPECT_EQ(std::string(r.begin() + 1, r.end() - 1), c.stored);
    EXPECT_EQ(r.back(), 'x') << "written past the field";
    EXPECT_EQ(RecordView(r).Text(f), c.stored);
    EXPECT_EQ(RecordView(r).Number(f), 0);
  }
  const Field two("AMPM", Kind::kTwoValue, 1, 1);
  Bytes r = {' ', 'A'};
  EXPECT_EQ(RecordView(r).Char(two), 'A');
  MutableRecord(r).SetChar(two, 'P');
  EXPECT_EQ(r[1], 'P');
  // Trailing blanks and NULs (a record written by another program) are not text.
  const Bytes padded = {' ', 'R', 'i', 'd', 'e', ' ', 0, 0};
  EXPECT_EQ(RecordView(padded).TrimmedText(Field("F", Kind::kText, 1, 7)), "Ride");
}

// A field narrower than its kind, or past the end of the bytes, never reads or writes
// outside them.
TEST(Codec, ShortFieldsAndShortRecordsStayInsideTheirBytes) {
  Bytes r = {' ', 0x05, 'x'};
  const Field narrowInt("F", Kind::kInteger, 1, 1);
  EXPECT_EQ(RecordView(r).Int(narrowInt), 5);
  MutableRecord(r).SetInt(narrowInt, 0x0102);
  EXPECT_EQ(r, (Bytes{' ', 0x02, 'x'}));

  const Field past("F", Kind::kDouble, 2, 8);  // the record ends after 1 of its bytes
  EXPECT_EQ(RecordView(r).FieldBytes(past).size(), 1u);
  MutableRecord(r).SetDouble(past, 1.0);
  EXPECT_EQ(r, (Bytes{' ', 0x02, 0x00}));
  const Field beyond("F", Kind::kInteger, 10, 2);
  EXPECT_EQ(RecordView(r).Int(beyond), 0);
  EXPECT_EQ(RecordView(r).Text(beyond), "");
  MutableRecord(r).SetText(beyond, "zz");
  EXPECT_EQ(r, (Bytes{' ', 0x02, 0x00}));
  EXPECT_EQ(RecordView().Status(), 0);
}

TEST(Codec, TheStatusByteMarksADeletedRecord) {
  Bytes r = {' ', 0, 0};
  EXPECT_FALSE(RecordView(r).Deleted());
  MutableRecord(r).SetStatus(kDeleted);
  EXPECT_TRUE(RecordView(r).Deleted());
}

}  // namespace
}  // namespace records
