#pragma once
// The criteria form of a report: its screen image (NAME.SCR) shown, its fields blanked and
// filled by the user with the field editor (text as typed, a Match Range for numbers and
// dates, the pick list for choice fields) until F2 starts the report or Esc abandons it.
#include <functional>
#include <optional>
#include <span>
#include <vector>
#include <string_view>

#include "console/startup.h"
#include "report/criteria.h"
#include "report/dataform.h"
#include "services/result.h"

namespace report {

// The largest screen image shown (words, the offset word included).
constexpr int kMaxScreenWords = 4808;

// Copies a screen image's block (an offset word, then cell words of whole rows) to the
// screen; rows that would fall below row 25 are left out.
void ShowScreenImage(std::span<const uint8_t> block);

// Checks what was typed when F2 is pressed (and may write it back in a standard form); a
// refusal is told on row 25 and the rider retypes the field it names.
using TypedCheck = std::function<std::optional<DateRefusal>(TypedValues&)>;

// The fields of the criteria form (its definition given) that take a date.
using DateFieldsOf = std::function<std::vector<int>(const DataForm&)>;

// The typed values, or nothing when the user pressed Esc. form receives the criteria
// form's definition (the typed values point into it).
services::Result<std::optional<TypedValues>> ShowCriteriaForm(std::string_view name,
                                                              const console::ColourSet& colours,
                                                              DataForm& form, const TypedCheck& check = {},
                                                              const DateFieldsOf& dateFieldsOf = {});

}  // namespace report
