// The year of a goals record, as the summaries and the goal charts both find it.
#include "records/goals_year.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/installed.h"

namespace records {
namespace {

TEST(GoalsYear, TheYearTextReadAsAWholeNumber) {
  const struct {
    std::string text;  // the four bytes of GYEAR
    int year;
  } cases[] = {
      {"2026", 2026},
      {" 991", 991},
      {"0991", 991},                    // a leading zero is still the same year
      {std::string(4, '\0'), 0},        // a record never written
      {"    ", 0},
      {std::string("26\0\0", 4), 26},  // the zeros after a short text
      {"19x1", 0},
      {"19 1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> record(goals::kLength, 0);
    record[0] = ' ';
    for (size_t i = 0; i < c.text.size(); ++i) record[goals::kGyear.offset + i] = static_cast<uint8_t>(c.text[i]);
    EXPECT_EQ(GoalsYear(RecordView(record)), c.year);
  }
}

}  // namespace
}  // namespace records
