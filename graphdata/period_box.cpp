#include "graphdata/period_box.h"

#include <cmath>

#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "forms/editor.h"

namespace graphdata {
namespace {

constexpr std::string_view kMonthsText = "  Beginning Month #: xx    Ending Month #: xx   ";
constexpr std::string_view kYearText = "  Year: xxxx";
constexpr std::string_view kPlaceholder = "xx    ";

std::string Padded(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// Enter or Esc end the typing; blanks, signs, points and digits may be typed, and the first
// of them clears what the place showed.
forms::ExitKeys NumberKeys() {
  forms::ExitKeys keys{};
  keys[0] = {32, 57};
  keys[1] = {console::ch::kEnter, 0};
  keys[2] = {console::ch::kEsc, 0};
  return keys;
}

// The text typed at row, col over width columns; nothing for Esc.
std::optional<std::string> ReadPlace(int row, int col, int width) {
  const forms::ExitKeys keys = NumberKeys();
  bool insert = false, changed = false;
  forms::EditExit exit;
  console::Locate(row, col);
  for (;;) {
    forms::EditLine(changed, exit, keys, col, col + width - 1, insert);
    if (exit.IsKey(console::ch::kEnter)) break;
    if (exit.IsKey(console::ch::kEsc)) return std::nullopt;
    // Any other way out of the place (an arrow at its end, typing past it) stays in it.
    const int at = console::CursorColumn();
    console::Locate(row, at < col ? col : at > col + width - 1 ? col + width - 1 : at);
  }
  return console::ReadScreenText(row, col, width);
}

int WholeIn(const std::string& text, double lowest, double highest) {
  const double v = forms::Val(text);
  if (!(v >= lowest && v <= highest)) return 0;
  return static_cast<int>(std::nearbyint(v));
}

void Rewrite(int row, int col, std::string_view text) {
  console::Locate(row, col);
  console::PrintColored(text, box::kColour);
}

}  // namespace

std::array<std::string, 5> PeriodBoxLines(const console::StartupState& startup, PeriodKind kind) {
  std::array<std::string, 5> lines = startup.messageBox;
  const size_t inner = box::kNoteWidth;
  lines[1].replace(2, inner, kind == PeriodKind::kMonths ? Padded(kMonthsText, inner)
                                                          : std::string(inner, ' '));
  lines[2].replace(2, inner, Padded(kYearText, inner));
  return lines;
}

int MonthFromText(const std::string& text) { return WholeIn(text, 1, 12); }
int YearFromText(const std::string& text) { return WholeIn(text, box::kFirstYear, box::kLastYear); }

std::optional<Period> AskPeriod(const console::StartupState& startup, PeriodKind kind) {
  const auto lines = PeriodBoxLines(startup, kind);
  for (int i = 0; i < 5; ++i) Rewrite(box::kTop + i, box::kLeft, lines[static_cast<size_t>(i)]);
  Period p;
  if (kind == PeriodKind::kMonths) {
    for (;;) {
      auto month = [&](int col) -> std::optional<int> {
        for (;;) {
          auto text = ReadPlace(box::kMonthRow, col, box::kMonthWidth);
          if (!text) return std::nullopt;
          if (int m = MonthFromText(*text)) return m;
          console::BeepError();
          Rewrite(box::kMonthRow, col, kPlaceholder);
        }
      };
      auto first = month(box::kFirstMonthColumn);
      if (!first) return std::nullopt;
      auto last = month(box::kLastMonthColumn);
      if (!last) return std::nullopt;
      if (*first <= *last) {
        p.firstMonth = *first;
        p.lastMonth = *last;
        break;
      }
      console::BeepError();
      Rewrite(box::kMonthRow, box::kFirstMonthColumn, kPlaceholder);
      Rewrite(box::kMonthRow, box::kLastMonthColumn, kPlaceholder);
    }
  }
  for (;;) {
    auto text = ReadPlace(box::kYearRow, box::kYearColumn, box::kYearWidth);
    if (!text) return std::nullopt;
    if ((p.year = YearFromText(*text))) break;
    console::BeepError();
    Rewrite(box::kYearRow, box::kYearColumn, Padded("xxxx", box::kYearWidth));
  }
  return p;
}

void ShowBoxNote(const std::string& text) {
  Rewrite(box::kNoteRow, box::kNoteColumn, Padded(text, box::kNoteWidth));
}

}  // namespace graphdata
