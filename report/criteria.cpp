#include "report/criteria.h"

#include "services/text.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "forms/forms.h"
#include "services/calendar.h"
#include "services/text.h"

namespace report {

namespace {

using services::Trim;

using services::Upper;

services::Failure CaretFailure(std::string_view text, size_t column, std::string_view what) {
  std::string caret(column > 0 ? column - 1 : 0, ' ');
  return services::Fail(std::string(text) + "\n" + caret + "^\n" + std::string(what));
}

bool IsDateType(int t) { return t == 6 || t == 15; }

// A number no double holds: the form's reading makes it 0, which would select as 0 does
// ("MILES > 1E999" every ride), so it is refused instead.
bool OutOfRange(std::string_view value) {
  std::string digits;
  for (char c : value)
    if (c != ' ' && c != '\t') digits += c;
  return std::isinf(std::strtod(digits.c_str(), nullptr));
}

// Stores one term's value for field k in alternative alt.
services::Result<void> StoreValue(std::string value, char op, const FieldDef& field,
                                  const TypedValues* typed, std::string_view today,
                                  FieldCriterion& c, int alt) {
  value = services::Trim(value);
  if (field.type == forms::ft::kChoice) {
    size_t at = value.find("Choice");
    if (at != std::string::npos) {
      value = services::Trim(value.substr(at + 6));
      if (value.empty()) return services::Fail("Bad Choice Number!");
    }
  }
  if (value.find("Form;") != std::string::npos) {
    std::string name = services::Trim(value.size() > 6 ? value.substr(6) : std::string());
    std::string got;
    const bool found = typed && (field.type == forms::ft::kChoice ? typed->LookupNumber(name, got)
                                                                  : typed->Lookup(name, got));
    if (!found) return CaretFailure(value, 5, "Bad Field Name!");
    value = services::Trim(got);
  }
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  if (value.empty()) return {};
  const int t = field.displayType;
  if (IsTextLike(t)) {
    c.text[alt] = services::Upper(value);
    c.lower[alt] = 1.0;
    return {};
  }
  c.text[alt] = "#";
  double v;
  if (IsDateType(t)) {
    // A date is read as the ride form reads one: "/" or "-", two-digit years by the one rule.
    std::string date = value == "Today" ? std::string(today) : value;
    v = services::CheckDate(date, t == 15);
    if (v == services::kNotADate) return services::Fail(value + " is not a date.");
  } else {
    if (OutOfRange(value)) {
      const std::string shown = value.size() > 24 ? value.substr(0, 20) + "..." : value;
      return services::Fail("Number out of range! --> ``" + shown + "''");
    }
    v = forms::Val(value);
  }
  if (op == '=') {
    c.lower[alt] = c.upper[alt] = v;
  } else if (op == '>') {
    c.lower[alt] = v;
  } else if (op == '<') {
    c.upper[alt] = v;
  } else {
    return services::Fail(std::string("Bad Operator! --> ``") + op + "''");
  }
  return {};
}

}  // namespace

bool TypedValues::Lookup(std::string_view name, std::string& value) const {
  if (!form) return false;
  int f = form->Find(name);
  if (f == 0 || f >= static_cast<int>(text.size())) return false;
  value = text[f];
  return true;
}

bool TypedValues::LookupNumber(std::string_view name, std::string& value) const {
  if (!form) return false;
  int f = form->Find(name);
  if (f == 0 || f >= static_cast<int>(text.size())) return false;
  if (form->fields[f].type == forms::ft::kChoice && f < static_cast<int>(choice.size())) {
    value = choice[f] > 0 ? std::to_string(choice[f]) : std::string();
    return true;
  }
  value = text[f];
  return true;
}

CriteriaTable DefaultCriteria(const DataForm& form) {
  CriteriaTable t;
  t.fields.resize(form.fields.size());
  for (int f = 1; f <= form.Count(); ++f) {
    int type = form.fields[f].displayType;
    double lo = 0, hi = 0;
    if (type == 4 || type == 5 || type == 10 || type == 16) lo = kRealMin, hi = kRealMax;
    if (type == 3 || type == 6 || type == 13 || type == 12 || type == 15) lo = -32768, hi = 32767;
    t.fields[f].lower = {lo, lo};
    t.fields[f].upper = {hi, hi};
  }
  return t;
}

std::vector<CriteriaTerm> SplitCriteria(std::string_view text) {
  std::vector<CriteriaTerm> terms;
  if (text.find_first_not_of(' ') == std::string_view::npos) return terms;
  // The next " And " and " Or " are each found once and kept until passed, so a long
  // criteria line is read in one pass.
  size_t nextAnd = text.find(" And "), nextOr = text.find(" Or ");
  size_t p = 0;
  int alt = 0;
  while (true) {
    CriteriaTerm t;
    t.start = p;
    t.alternative = alt;
    t.op = text.find_first_of("><=", p);
    if (t.op == std::string_view::npos) {
      terms.push_back(t);
      return terms;
    }
    if (nextAnd != std::string_view::npos && nextAnd < t.op + 1) nextAnd = text.find(" And ", t.op + 1);
    if (nextOr != std::string_view::npos && nextOr < t.op + 1) nextOr = text.find(" Or ", t.op + 1);
    const size_t end = std::min(nextAnd, nextOr);
    t.name = text.substr(p, t.op - p);
    t.value = text.substr(t.op + 1, end == std::string_view::npos ? text.npos : end - t.op - 1);
    terms.push_back(t);
    if (end == std::string_view::npos) return terms;
    if (end == nextAnd) {
      p = end + 5;
    } else {
      alt = 1;
      p = end + 4;
    }
    // Only blanks after the connective: the text ends there.
    size_t more = p;
    while (more < text.size() && text[more] == ' ') ++more;
    if (more >= text.size()) return terms;
  }
}

services::Result<void> ParseCriteria(std::string_view text, const DataForm& form,
                                     const TypedValues* typed, std::string_view today,
                                     CriteriaTable& table) {
  if (text.find_first_not_of(' ') == std::string_view::npos) return {};
  table.alternatives = text.find(" Or ") != std::string_view::npos ? 2 : 1;
  for (const CriteriaTerm& t : SplitCriteria(text)) {
    if (t.op == std::string_view::npos) return CaretFailure(text, t.start + 2, "Incomplete Criteria!");
    const int k = form.Find(services::Upper(services::Trim(t.name)));
    if (k == 0) return CaretFailure(text, t.start + 1, "Bad Field Name!");
    std::string value(t.value);
    // "Batch:" draws on a batch list that nothing fills: the value is empty.
    if (value.find("Batch:") != std::string::npos) value.clear();
    auto r = StoreValue(value, text[t.op], form.fields[k], typed, today, table.fields[k], t.alternative);
    if (!r) return r;
  }
  return {};
}

namespace {

// A criteria-form field whose typed value a criterion compares with a date field.
struct TypedDateUse {
  int field = 0;      // of the criteria form
  int dateField = 0;  // of the data form
  char op = '=';
  int alternative = 0;
};

std::vector<TypedDateUse> TypedDateUses(std::string_view text, const DataForm& form,
                                        const DataForm& criteriaForm) {
  std::vector<TypedDateUse> uses;
  for (const CriteriaTerm& t : SplitCriteria(text)) {
    if (t.op == std::string_view::npos) break;
    const int k = form.Find(services::Upper(services::Trim(t.name)));
    if (k == 0 || !IsDateType(form.fields[k].displayType)) continue;
    const std::string value = services::Trim(t.value);
    if (value.find("Form;") == std::string::npos) continue;
    const int f = criteriaForm.Find(services::Trim(value.size() > 6 ? value.substr(6) : std::string()));
    if (f != 0) uses.push_back({f, k, text[t.op], t.alternative});
  }
  return uses;
}

}  // namespace

std::vector<int> TypedDateFields(std::string_view text, const DataForm& form,
                                 const DataForm& criteriaForm) {
  std::vector<int> fields;
  for (const TypedDateUse& u : TypedDateUses(text, form, criteriaForm))
    if (std::find(fields.begin(), fields.end(), u.field) == fields.end()) fields.push_back(u.field);
  return fields;
}

std::optional<DateRefusal> CheckTypedDates(std::string_view text, const DataForm& form, TypedValues& typed) {
  if (!typed.form) return std::nullopt;
  const std::vector<TypedDateUse> uses = TypedDateUses(text, form, *typed.form);
  std::vector<int> serials(typed.text.size(), services::kNotADate);  // by criteria-form field
  for (const TypedDateUse& u : uses) {
    if (u.field >= static_cast<int>(typed.text.size())) continue;
    std::string date = services::Trim(typed.text[u.field]);
    if (date.empty() || date.find_first_not_of(" -/") == std::string::npos) {
      typed.text[u.field].clear();  // the empty date template: no bound
      continue;
    }
    if (date == "Today") {
      serials[u.field] = services::DateToSerial(services::TodayText());
      continue;
    }
    const services::DaySerial serial = services::CheckDate(date, form.fields[u.dateField].displayType == 15);
    if (serial == services::kNotADate)
      return DateRefusal{u.field, date + " is not a date.  Type it again, or Esc to abandon the report."};
    typed.text[u.field] = date;
    serials[u.field] = serial;
  }
  // A first day later than the last of the same date selects nothing: told, not an empty
  // report.
  for (const TypedDateUse& from : uses) {
    if (from.op != '>' || serials[from.field] == services::kNotADate) continue;
    for (const TypedDateUse& to : uses)
      if (to.op == '<' && to.dateField == from.dateField && to.alternative == from.alternative &&
          serials[to.field] != services::kNotADate && serials[from.field] > serials[to.field])
        return DateRefusal{from.field, services::Trim(typed.text[from.field]) + " is after " +
                                           services::Trim(typed.text[to.field]) +
                                           ": no day lies between.  Type it again, or Esc."};
  }
  return std::nullopt;
}

void CriteriaFromTypedValues(const TypedValues& typed, const DataForm& form, CriteriaTable& table) {
  for (int f = 1; f <= form.Count() && f < static_cast<int>(typed.text.size()); ++f) {
    FieldCriterion& c = table.fields[f];
    const int t = form.fields[f].displayType;
    if (form.fields[f].type == forms::ft::kChoice) {
      if (f < static_cast<int>(typed.choice.size()) && typed.choice[f] > 0) {
        c.text[0] = "#";
        c.lower[0] = c.upper[0] = typed.choice[f];
      }
    } else if (IsTextLike(t)) {
      std::string v = services::Trim(typed.text[f]);
      if (!v.empty()) {
        c.text[0] = services::Upper(v);
        c.lower[0] = 1.0;
      }
    } else if (f < static_cast<int>(typed.hasRange.size()) && typed.hasRange[f]) {
      c.text[0] = "#";
      c.lower[0] = typed.lower[f];
      c.upper[0] = typed.upper[f];
    }
  }
}

}  // namespace report
