#pragma once
// Selection criteria: the criteria table (per field, two alternatives joined by " Or ") and
// the parser of a report's criteria text ("MILES > 20 And RDATE < 12-31-2026").
#include <array>
#include <optional>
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

// One term of a criteria text: the field name and value around the operator (npos when the
// term has none), its alternative (0 before " Or ", 1 after), where it starts.
struct CriteriaTerm {
  std::string_view name, value;
  size_t op = std::string_view::npos;
  size_t start = 0;
  int alternative = 0;
};

// The terms of a criteria text, in one pass over it; the last has no operator when the text
// ends in an incomplete term.
std::vector<CriteriaTerm> SplitCriteria(std::string_view text);

// A typed value that a criterion compares with a date field but that is no date.
struct DateRefusal {
  int field = 0;        // the criteria form's field
  std::string message;  // for row 25
};

// The typed values that the criteria compare with date fields ("RDATE > Form; FROMDATE"),
// checked as the ride form checks a date and written back as MM-DD-YYYY; the first that is
// not a date is refused.
// The days of the earliest and the latest selected ("RDATE > Form; FROM And RDATE < Form;
// TO") refuse a first day later than the last.
std::optional<DateRefusal> CheckTypedDates(std::string_view text, const DataForm& form, TypedValues& typed);

// The fields of the criteria form whose typed values the criteria compare with date fields:
// they take a date as the ride form does.
std::vector<int> TypedDateFields(std::string_view text, const DataForm& form, const DataForm& criteriaForm);

// The own-form rule: the typed values become the criteria of alternative 1.
void CriteriaFromTypedValues(const TypedValues& typed, const DataForm& form, CriteriaTable& table);

}  // namespace report
