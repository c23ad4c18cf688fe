// The declared layouts of the installed files against the installed forms, and layouts read
// from forms that cannot be used.
#include "records/layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/installed.h"
#include "services/files.h"
#include "tests/support/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;

TEST(InstalledLayouts, EachDeclaredLayoutIsItsInstalledForm) {
  for (const LayoutView& declared : kInstalledLayouts) {
    SCOPED_TRACE(std::string(declared.file));
    const fs::path form = fs::path(VLTR_SHARE_DIR) / (std::string(declared.file) + ".FRM");
    auto block = services::LoadImage(form.string());
    ASSERT_TRUE(block) << form;
    auto installed = LayoutFromForm(declared.file, services::WordsFromBytes(*block));
    ASSERT_TRUE(installed) << installed.message();
    EXPECT_EQ(declared.length, installed->length);
    ASSERT_EQ(declared.fields.size(), installed->fields.size());
    for (size_t i = 0; i < declared.fields.size(); ++i) {
      const Field& d = declared.fields[i];
      const Field& f = installed->fields[i];
      EXPECT_EQ(d, f) << "field " << i + 1 << ": declared " << d.Name() << " at " << d.offset << " width " << d.width
                      << ", the form has " << f.Name() << " at " << f.offset << " width " << f.width;
    }
    // Fields follow each other from byte 1 to the end of the record.
    EXPECT_EQ(declared.fields.back().offset + declared.fields.back().width, declared.length);
  }
}

TEST(InstalledLayouts, TheGoalsOfAMonthAndTheFieldsFoundByName) {
  EXPECT_EQ(goals::MilesOf(1).Name(), "GMILES1");
  EXPECT_EQ(goals::SpeedOf(12).Name(), "GSPED12");
  EXPECT_EQ(ride::kLayout.Find("AVGSPEED"), &ride::kFields[14]);
  EXPECT_EQ(ride::kLayout.At(1)->Name(), "RDATE");
  EXPECT_EQ(ride::kLayout.Find("NOSUCH"), nullptr);
  EXPECT_EQ(ride::kLayout.At(0), nullptr);
  EXPECT_EQ(ride::kLayout.At(68), nullptr);
  static_assert(FieldNumber(ride::kLayout, ride::kMiles) == 11);
  static_assert(FieldNumber(ride::kLayout, ride::kWeekday) == 67);
  static_assert(FieldNumber(ride::kLayout, bike::kPrice) == 0);
}

// A form of n fields of the given types and widths (descriptor words 4 and 5).
std::vector<int16_t> Form(int length, const std::vector<std::pair<int, int>>& fields) {
  std::vector<int16_t> w(static_cast<size_t>(20 * fields.size() + 40), 0);
  w[0] = static_cast<int16_t>(fields.size());
  w[1] = static_cast<int16_t>(length);
  for (size_t f = 1; f <= fields.size(); ++f) {
    w[20 * f + 5] = static_cast<int16_t>(fields[f - 1].first);
    w[20 * f + 4] = static_cast<int16_t>(fields[f - 1].second);
    w[20 * f + 12] = 'A' | ('0' + static_cast<int>(f)) << 8;
    w[20 * f + 13] = w[20 * f + 14] = w[20 * f + 15] = 0x2020;
    w[20 * f + 16] = 2;
  }
  return w;
}

TEST(FormLayouts, OffsetsFollowTheWidthsAndDecimalsBelongToNumbers) {
  auto l = LayoutFromForm("T", Form(16, {{1, 5}, {3, 2}, {4, 4}, {6, 2}, {14, 1}, {11, 1}}));
  ASSERT_TRUE(l) << l.message();
  ASSERT_EQ(l->fields.size(), 6u);
  EXPECT_EQ(l->fields[0], Field("A1", Kind::kText, 1, 5));
  EXPECT_EQ(l->fields[1], Field("A2", Kind::kInteger, 6, 2, 2));
  EXPECT_EQ(l->fields[2], Field("A3", Kind::kSingle, 8, 4, 2));
  EXPECT_EQ(l->fields[3], Field("A4", Kind::kDate, 12, 2));
  EXPECT_EQ(l->fields[4], Field("A5", Kind::kTwoValue, 14, 1));
  EXPECT_EQ(l->fields[5], Field("A6", Kind::kLookValue, 15, 1));
}

TEST(FormLayouts, AFormThatCannotBeUsedSaysWhy) {
  const struct {
    const char* why;
    std::vector<int16_t> words;
  } cases[] = {
      {"too short to hold a form", {1}},
      {"its field count is not 1 to 70", Form(10, {})},
      {"its record length is too small", Form(1, {{1, 1}})},
      {"it is cut short", std::vector<int16_t>{2, 10, 0, 0}},
      {"field 2 has an unknown type", Form(10, {{1, 2}, {17, 2}})},
      {"field 1 has a bad width", Form(10, {{1, 0}})},
      {"field 1 has a bad width", Form(10, {{1, 11}})},
      {"its fields do not fit its record", Form(10, {{1, 5}, {1, 5}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto l = LayoutFromForm("BAD", c.words);
    ASSERT_FALSE(l);
    EXPECT_EQ(l.message(), std::string("BAD.FRM is damaged: ") + c.why);
  }
}

TEST(FormLayouts, LoadedFromTheCurrentDirectory) {
  testdir::TempDir dir;
  auto missing = LoadLayout("RIDE");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.message(), "RIDE.FRM is missing");
  fs::copy_file(fs::path(VLTR_SHARE_DIR) / "BIKE.FRM", dir.path() / "bike.frm");
  auto bike = LoadLayout("BIKE");
  ASSERT_TRUE(bike) << bike.message();
  EXPECT_EQ(bike->View().fields.size(), bike::kLayout.fields.size());
  EXPECT_EQ(*bike->Find("PRICE"), bike::kPrice);
}

TEST(FormLayouts, AnEmptyRecordIsBlankWithNoDatesAndZeros) {
  std::vector<uint8_t> r(ride::kLength, 'x');
  ClearRecord(ride::kLayout, MutableRecord(r));
  const RecordView v(r);
  EXPECT_EQ(v.Status(), ' ');
  EXPECT_FALSE(v.HasDate(ride::kRdate));
  EXPECT_EQ(v.Int(ride::kRbike), 0);
  EXPECT_EQ(v.Single(ride::kMiles), 0.0f);
  EXPECT_EQ(v.Text(ride::kNote1), std::string(static_cast<size_t>(ride::kNote1.width), ' '));
  EXPECT_EQ(v.Char(ride::kAmpm), ' ');
}

}  // namespace
}  // namespace records
