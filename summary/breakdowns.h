#pragma once
// The breakdowns of a summary: which ride field each one reads, how, and into which
// categories (ranges with bounds, or one category per distinct value named through a list).
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "records/codec.h"

namespace summary {

// How a breakdown reads its value from a ride.
enum class ValueKind {
  kChar,             // one character, its code
  kInteger,          // a 16-bit integer
  kReal,             // a 4-byte real
  kHourStarted,      // the hour with "P" for the afternoon
  kIntervalMinutes,  // interval count x length in seconds, in whole minutes
  kHeartZone,        // % of the heart-zone time in the first two zones
};

// Where the names of a distinct value's record numbers are.
struct NameList {
  std::string_view file;  // "BIKE.DAT"; empty: the value is its own name
  int recordLength = 0;
  records::Field name{};
};

struct Breakdown {
  std::string_view name;
  std::vector<double> bounds;  // empty: one category per distinct value
  records::Field field;        // of the ride (the first of the fields a kind reads)
  ValueKind kind;
  NameList list = {};
  bool zeroNotEntered = false;  // a value of 0 means not entered: the ride is left out
  bool printed = true;
};

// The rows in the order they are printed (unprinted rows keep their place).
const std::vector<Breakdown>& Breakdowns();

// The range category (0-based) of a value: the first bound not below it; a value above them
// all goes to the last category.
size_t RangeCategory(const Breakdown& b, double value);

// The value of a ride for a breakdown, or nothing when the ride is left out of it.
std::optional<double> BreakdownValue(const Breakdown& b, const records::RecordView& ride);

}  // namespace summary
