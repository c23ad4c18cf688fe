// The CSV export on a logbook of the installed forms and records written here: the values
// of every kind, floats at their stored precision, choices by name, and what is left out.
#include "export/csv_export.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "records/installed.h"
#include "records/layout.h"
#include "services/calendar.h"
#include "tests/forms/fixture.h"
#include "tests/support/logbook.h"
#include "tests/support/temp_dir.h"

namespace csvexport {
namespace {

namespace ride = records::ride;
namespace bike = records::bike;
using Bytes = std::vector<uint8_t>;

// A record of a declared layout, as an empty form stores it, with fill() setting fields.
template <class Fill>
std::string Record(records::LayoutView layout, Fill fill, bool deleted = false) {
  Bytes b(static_cast<size_t>(layout.length));
  const records::MutableRecord r(b);
  records::ClearRecord(layout, r);
  fill(r);
  if (deleted) r.SetStatus(records::kDeleted);
  return std::string(b.begin(), b.end());
}

std::string Bike(const char* name, double price = 0, bool deleted = false) {
  return Record(bike::kLayout, [&](const records::MutableRecord& r) {
    r.SetText(bike::kBikename, name);
    r.SetDouble(bike::kPrice, price);
  }, deleted);
}

std::string Ride(float miles, float speed, int bike = 0, const char* date = "06-15-2026") {
  return Record(ride::kLayout, [&](const records::MutableRecord& r) {
    r.SetInt(ride::kRdate, services::DateToSerial(date));
    r.SetInt(ride::kRbike, bike);
    r.SetSingle(ride::kMiles, miles);
    r.SetSingle(ride::kAvgspeed, speed);
    r.SetText(ride::kNote1, "Wet, \"slow\"");
  });
}

// The rows of a CSV (no quoted line breaks in these), each split at its commas outside quotes.
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> row(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') row.back() += c, ++i;
      else if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) row.emplace_back();
      else row.back() += c;
    }
    rows.push_back(row);
  }
  return rows;
}

class Export : public ::testing::Test {
 protected:
  void SetUp() override { testdir::CopyInstalledData(dir_.path()); }
  // The CSV of NAME, split into rows; the export's account of it in *done.
  std::vector<std::vector<std::string>> Csv(const char* name, Exported* done = nullptr) {
    std::string out;
    auto r = ExportCsv(name, out);
    EXPECT_TRUE(r) << r.message();
    if (r && done) *done = *r;
    return Rows(out);
  }
  static std::string Column(const std::vector<std::vector<std::string>>& rows, size_t row, const char* name) {
    for (size_t i = 0; i < rows[0].size(); ++i)
      if (rows[0][i] == name) return rows.at(row).at(i);
    return "<no column " + std::string(name) + ">";
  }
  testdir::TempDir dir_;
};

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* value;
    const char* field;
  } cases[] = {
      {"Trek", "Trek"},
      {"", ""},
      {"Sunday, easy", "\"Sunday, easy\""},
      {"the \"fast\" one", "\"the \"\"fast\"\" one\""},
      {"two\nlines", "\"two\nlines\""},
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.value), c.field) << c.value;
}

// The stored single or double, to its last digit: reading the text back gives the stored
// value, so a sum over the CSV is the log's sum.
TEST_F(Export, FloatsAreWrittenAtTheirStoredPrecision) {
  const struct {
    float miles, speed;
    const char* milesText;
    const char* speedText;
  } cases[] = {
      {14.88f, 18.452635f, "14.88", "18.452635"},
      {0.0f, 0.0f, "0", "0"},
      {0.1f, 20.0f, "0.1", "20"},
      {999.99f, 1e-7f, "999.99", "0.0000001"},
      // The largest single has no shorter text without an exponent: its exact value.
      {-2.5f, 3.4028235e38f, "-2.5", "340282346638528859811704183484516925440"},
  };
  std::string rides;
  for (const auto& c : cases) rides += Ride(c.miles, c.speed);
  testdir::WriteFile("RIDE.DAT", rides);
  testdir::WriteFile("BIKE.DAT", Bike("Road", 2450.75) + Bike("Tandem", 0.1));
  const auto rows = Csv("RIDE");
  ASSERT_EQ(rows.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].milesText);
    EXPECT_EQ(Column(rows, i + 1, "MILES"), cases[i].milesText);
    EXPECT_EQ(Column(rows, i + 1, "AVGSPEED"), cases[i].speedText);
    float back = 0;
    const std::string text = Column(rows, i + 1, "AVGSPEED");
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, cases[i].speed);
  }
  const auto bikes = Csv("BIKE");
  EXPECT_EQ(Column(bikes, 1, "PRICE"), "2450.75");
  EXPECT_EQ(Column(bikes, 2, "PRICE"), "0.1");  // the double's own shortest text
}

TEST_F(Export, ValuesOfEveryKindAsTheFormShowsThem) {
  testdir::WriteFile("BIKE.DAT", Bike("Road") + Bike("Old", 0, /*deleted=*/true) + Bike("Caf\x82"));
  testdir::WriteFile("RIDE.DAT", Ride(10, 20, 1) + Ride(11, 21, 2) + Ride(12, 22, 3) + Ride(13, 23, 9) +
                                     Record(ride::kLayout, [](const records::MutableRecord&) {}));
  const auto rows = Csv("RIDE");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].size(), ride::kLayout.fields.size());
  EXPECT_EQ(rows[0][0], "RDATE");
  // A choice by its name; a deleted bike and a record the file lacks have none.
  EXPECT_EQ(Column(rows, 1, "RBIKE"), "Road");
  EXPECT_EQ(Column(rows, 2, "RBIKE"), "");
  EXPECT_EQ(Column(rows, 3, "RBIKE"), "Caf\xc3\xa9");
  EXPECT_EQ(Column(rows, 4, "RBIKE"), "");
  EXPECT_EQ(Column(rows, 1, "RDATE"), "2026-06-15");
  EXPECT_EQ(Column(rows, 1, "NOTE1"), "Wet, \"slow\"");
  EXPECT_EQ(Column(rows, 1, "HOURS"), "0");
  // An empty record: no date, no choice, blank text, zeros.
  EXPECT_EQ(Column(rows, 5, "RDATE"), "");
  EXPECT_EQ(Column(rows, 5, "AMPM"), "");
  EXPECT_EQ(Column(rows, 5, "MILES"), "0");
  // The personal file's phone and ZIP with their separators.
  testdir::WriteFile("SYSTEM.DAT", Record(records::personal::kLayout, [](const records::MutableRecord& r) {
    r.SetText(records::personal::kPhone, "5415550142");
    r.SetText(records::personal::kZip, "97401");
  }));
  const auto personal = Csv("SYSTEM");
  EXPECT_EQ(Column(personal, 1, "PHONE"), "(541) 555-0142");
  EXPECT_EQ(Column(personal, 1, "ZIP"), "97401");
}

// What the export cannot use is left out and accounted for: bytes of an unfinished record,
// and the records past the 32,767 a file can number; deleted records are not exported.
TEST_F(Export, WhatIsLeftOutIsCounted) {
  const struct {
    const char* what;
    std::string rides;
    long rows, beyond, partial;
  } cases[] = {
      {"three stray bytes", Ride(1, 1) + Ride(2, 2) + "abc", 2, 0, 3},
      {"a deleted ride", Ride(1, 1) + Record(ride::kLayout, [](auto&) {}, true), 1, 0, 0},
      {"32,768 rides", [] {
         std::string all;
         const std::string one = Ride(5, 15);
         all.reserve(one.size() * 32768);
         for (int i = 0; i < 32768; ++i) all += one;
         return all;
       }(), 32767, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testdir::WriteFile("RIDE.DAT", c.rides);
    Exported done;
    const auto rows = Csv("RIDE", &done);
    EXPECT_EQ(done.file, "RIDE.DAT");
    EXPECT_EQ(done.rows, c.rows);
    EXPECT_EQ(static_cast<long>(rows.size()) - 1, c.rows);
    EXPECT_EQ(done.beyond, c.beyond);
    EXPECT_EQ(done.partialBytes, c.partial);
  }
}

// Text as the form shows it, byte for byte: trailing blanks and NULs dropped, a NUL inside
// a blank, code page 437 as UTF-8, quoted only for a comma or a quote.
TEST_F(Export, TextIsWrittenAsTheFormShowsIt) {
  fixture::WriteForm("NOTE", 13, {{1, 1, 12, 12, 1, "", 0, 0, "TEXT"}});
  const struct {
    std::string stored;
    std::string field;
  } cases[] = {
      {"Hill repeats", "Hill repeats"},
      {"Easy        ", "Easy"},
      {std::string("Easy\0\0 \0    \0", 12), "Easy"},
      {std::string("a\0b", 3), "a b"},
      {"            ", ""},
      {"Caf\x82 stop", "Caf\xc3\xa9 stop"},
      {"\x01 \x7f\xdb", "\xe2\x98\xba \xe2\x8c\x82\xe2\x96\x88"},
      {"wet, cold", "\"wet, cold\""},
      {"the \"Col\"", "\"the \"\"Col\"\"\""},
      {"Caf\x82,\"x\"", "\"Caf\xc3\xa9,\"\"x\"\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::string record = " " + c.stored;
    record.resize(13, ' ');
    testdir::WriteFile("NOTE.DAT", record);
    std::string out;
    ASSERT_TRUE(ExportCsv("NOTE", out));
    EXPECT_EQ(out, "TEXT\r\n" + c.field + "\r\n");
  }
}

// Fields narrower than their kind's bytes read zeros for the bytes they lack, as everywhere
// else; the fields beside them are read from their own places.
TEST_F(Export, NarrowFieldsReadZerosForTheBytesTheyLack) {
  fixture::WriteForm("NARROW", 10, {{1, 1, 1, 1, 3, "", 0, 0, "ONE"},
                                    {1, 3, 4, 2, 4, "", 0, 0, "HALF"},
                                    {1, 6, 7, 2, 3, "", 0, 0, "COUNT"},
                                    {1, 9, 11, 3, 1, "", 0, 0, "TEXT"},
                                    {1, 13, 13, 1, 6, "", 0, 0, "DAY"}});
  const std::string record = std::string(" \x85\x01\x00\x2c\x01", 6) + "abc" + "\x10";
  testdir::WriteFile("NARROW.DAT", record);
  std::string out;
  ASSERT_TRUE(ExportCsv("NARROW", out));
  // 0x85 is 133; a single's low two bytes alone are the smallest one (1e-45); 0x012c is 300;
  // a date's one byte of 16 is the calendar's day 16.
  EXPECT_EQ(out, "ONE,HALF,COUNT,TEXT,DAY\r\n133,0." + std::string(44, '0') + "1,300,abc,1980-01-16\r\n");
}

// A ride file cut short by another program while it is exported leaves no finished CSV
// and says why, instead of rows of zeros.
TEST_F(Export, ARideFileCutShortUnderTheExportFails) {
  std::string rides;
  for (int i = 0; i < 4000; ++i) rides += Ride(10, 20);
  testdir::WriteFile("RIDE.DAT", rides);
  bool cut = false;
  auto r = ExportCsv("RIDE", [&](std::string_view) -> services::Result<void> {
    if (!cut) {
      EXPECT_EQ(::truncate("RIDE.DAT", 0), 0);
      cut = true;
    }
    return {};
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.message(), "RIDE.DAT was cut short by another program while RIDE.DAT was exported: "
                         "the CSV is not complete. Export it again.");
}

TEST_F(Export, NamesThatAreNotRecordFilesAreRefused) {
  testdir::WriteFile("NOTE.FRM", "not a form");
  testdir::WriteFile("NOTE.DAT", "");
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"../etc", "\"../etc\" is not the name of a record file (1 to 8 letters, as RIDE)"},
      {"NOSUCH", "this logbook has no form NOSUCH.FRM"},
      {"ride", "this logbook has no record file RIDE.DAT"},
      {"note", "the form NOTE.FRM cannot be used: NOTE.FRM is damaged: too short to hold a form"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "kept";
    auto r = ExportCsv(c.name, out);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.message(), c.message);
    EXPECT_EQ(out, "kept");
  }
}

}  // namespace
}  // namespace csvexport
