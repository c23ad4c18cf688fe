#pragma once
// Selection criteria: the criteria table (per field, two alternatives joined by " Or ") and
// the parser of a report's criteria text ("MILES > 20 And RDATE < 12-31-2026").
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/dataform.h"
#include "services/result.h"

namespace report {

struct FieldCriterion {
  std::array<std::string, 2> text;  // text-like: the match text; numeric: "#"; empty: none
  std::array<double, 2> lower{};
  std::array<double, 2> upper{};
};

struct CriteriaTable {
  std::vector<FieldCriterion> fields;  // 1..count of the data form; [0] unused
  int alternatives = 1;
};

// What the user typed into the criteria form: the form, and per field its text and, for
// numeric and date fields, the Match Range bounds (hasRange false: nothing typed).
struct TypedValues {
  const DataForm* form = nullptr;
  std::vector<std::string> text;      // by field number
  std::vector<double> lower, upper;
  std::vector<bool> hasRange;
  std::vector<int> choice;            // choice fields: the chosen record, 0 none
  // The typed text of the field of that name; false when the form has no such field.
  bool Lookup(std::string_view name, std::string& value) const;
  // The same, but a choice field gives its chosen record number.
  bool LookupNumber(std::string_view name, std::string& value) const;
};

// The table with the default bounds of every field.
CriteriaTable DefaultCriteria(const DataForm& form);

constexpr double kRealMin = -999999999999.0;
constexpr double kRealMax = 999999999999.0;

// Parses the criteria text into the table. The failure's message holds the lines to show
// (the text, a caret line, the complaint), joined by line feeds.
services::Result<void> ParseCriteria(std::string_view text, const DataForm& form,
                                     const TypedValues* typed, std::string_view today,
                                     CriteriaTable& table);

// The own-form rule: the typed values become the criteria of alternative 1.
void CriteriaFromTypedValues(const TypedValues& typed, const DataForm& form, CriteriaTable& table);

}  // namespace report
