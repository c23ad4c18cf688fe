#pragma once
// The framed box in which the rider types the months and the year of a graph's period.
#include <array>
#include <optional>
#include <string>

#include "console/startup.h"
#include "graphdata/definition.h"

namespace graphdata {

struct Period {
  int firstMonth = 1;
  int lastMonth = 12;
  int year = 0;
};

// Box rows and the places typed into.
namespace box {
constexpr int kTop = 10, kLeft = 4, kColour = 31;
// Each place is as wide as its "xx" or "xxxx": nothing typed runs into the label beside it.
constexpr int kMonthRow = 11, kFirstMonthColumn = 27, kLastMonthColumn = 49, kMonthWidth = 2;
constexpr int kYearRow = 12, kYearColumn = 14, kYearWidth = 4;
constexpr int kNoteRow = 13, kNoteColumn = 6, kNoteWidth = 48;
constexpr int kFirstYear = 1960, kLastYear = 9999;
}  // namespace box

// The five lines of the box for a period kind (the months line left blank for a year).
std::array<std::string, 5> PeriodBoxLines(const console::StartupState& startup, PeriodKind kind);

// A month typed: 1 to 12 gives its nearest whole number; anything else 0.
int MonthFromText(const std::string& text);
// A year typed: 1960 to 9999 gives its nearest whole number; anything else 0.
int YearFromText(const std::string& text);

enum class PeriodField { kMonth, kYear, kRange };
// Why an entry of the box is refused, for row 25 ("\"13\" is no month: type a month from 1
// to 12.").
std::string PeriodRefusal(const std::string& typed, PeriodField field);

// Draws the box and reads the months (kind 2) and the year; each refusal beeps, says why on
// row 25 and asks again. Nothing when Esc is pressed.
std::optional<Period> AskPeriod(const console::StartupState& startup, PeriodKind kind);

// A line of text in the box's fourth line (progress while months are compiled).
void ShowBoxNote(const std::string& text);

}  // namespace graphdata
