#include "graphdata/period_box.h"

#include <cmath>

#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "forms/editor.h"
#include "services/program.h"
#include "services/text.h"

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

// Enter or Esc end the typing; any printable character may be typed (a wrong one is told
// on Enter, with the reason), and the first of them clears what the place showed.
forms::ExitKeys NumberKeys() {
  forms::ExitKeys keys{};
  keys[0] = {32, 126};
  keys[1] = {console::ch::kEnter, 0};
  keys[2] = {console::ch::kEsc, 0};
  return keys;
}

// What was typed into a place: its text (empty when nothing was typed), and whether the
// place was typed full, which takes it without an Enter.
struct Typed {
  std::string text;
  bool full = false;
};

// The text typed at row, col over width columns; nothing for Esc. A month typed full is
// taken at once (flows), so the months go from one place to the next as a date's parts do;
// confirmsMove: the place before was typed full, and an Enter pressed first only confirms
// that. The year waits for its Enter: what follows the box (a list, or the chart) must not
// take an Enter typed after its last digit.
std::optional<Typed> ReadPlace(int row, int col, int width, bool flows, bool confirmsMove) {
  const forms::ExitKeys keys = NumberKeys();
  bool insert = false, changed = false, typed = false;
  forms::EditExit exit;
  console::Locate(row, col);
  for (;;) {
    forms::EditLine(changed, exit, keys, col, col + width - 1, insert, confirmsMove);
    confirmsMove = false;
    typed = typed || changed;
    if (exit.IsKey(console::ch::kEnter)) break;
    if (exit.IsKey(console::ch::kEsc)) return std::nullopt;
    if (flows && forms::MovedOnItsOwn(exit)) return Typed{console::ReadScreenText(row, col, width), true};
    // Any other way out of the place (an arrow at its end, typing past the year) stays in it.
    const int at = console::CursorColumn();
    console::Locate(row, at < col ? col : at > col + width - 1 ? col + width - 1 : at);
  }
  // Enter on the place as drawn ("xx") is nothing typed.
  return Typed{typed ? console::ReadScreenText(row, col, width) : std::string(), false};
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

// Row 25 as it was before the first refusal, put back once an entry is taken.
class MessageRow {
 public:
  MessageRow() { console::SaveBox(25, 1, 25, 80, saved_); }
  void Refuse(std::string_view why) {
    services::ShowMessage(why);  // with the error beep
    shown_ = true;
  }
  void Accepted() {
    if (shown_) console::RestoreBox(25, 1, 25, 80, saved_);
    shown_ = false;
  }

 private:
  std::array<console::CellWord, 80> saved_{};
  bool shown_ = false;
};

// A month read at col until one from 1 to 12 is typed; nothing for Esc. confirmsMove as
// for ReadPlace, and afterwards whether this month was typed full.
std::optional<int> AskMonth(int col, MessageRow& row25, bool& confirmsMove) {
  for (;;) {
    auto typed = ReadPlace(box::kMonthRow, col, box::kMonthWidth, true, confirmsMove);
    if (!typed) return std::nullopt;
    confirmsMove = typed->full;
    if (int m = MonthFromText(typed->text)) {
      row25.Accepted();
      // The month as taken, without what is left of the "xx" beside a single digit.
      Rewrite(box::kMonthRow, col, Padded(std::to_string(m), box::kMonthWidth));
      return m;
    }
    row25.Refuse(PeriodRefusal(typed->text, PeriodField::kMonth));
    Rewrite(box::kMonthRow, col, kPlaceholder);
  }
}

}  // namespace

std::string PeriodRefusal(const std::string& typed, PeriodField field) {
  const std::string shown = services::Trim(typed);
  switch (field) {
    case PeriodField::kMonth:
      return (shown.empty() ? std::string("No month was typed") : "\"" + shown + "\" is no month") +
             ": type a month from 1 to 12.";
    case PeriodField::kYear:
      return (shown.empty() ? std::string("No year was typed") : "\"" + shown + "\" is no year") +
             ": type a year from 1960 to 9999.";
    case PeriodField::kRange:
      return "The beginning month comes after the ending month: type the range again.";
  }
  return "";
}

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
  MessageRow row25;
  Period p;
  bool confirmsMove = false;
  while (kind == PeriodKind::kMonths) {
    auto first = AskMonth(box::kFirstMonthColumn, row25, confirmsMove);
    if (!first) return std::nullopt;
    auto last = AskMonth(box::kLastMonthColumn, row25, confirmsMove);
    if (!last) return std::nullopt;
    if (*first <= *last) {
      p.firstMonth = *first;
      p.lastMonth = *last;
      break;
    }
    row25.Refuse(PeriodRefusal("", PeriodField::kRange));
    Rewrite(box::kMonthRow, box::kFirstMonthColumn, kPlaceholder);
    Rewrite(box::kMonthRow, box::kLastMonthColumn, kPlaceholder);
  }
  for (;;) {
    auto typed = ReadPlace(box::kYearRow, box::kYearColumn, box::kYearWidth, false, confirmsMove);
    if (!typed) return std::nullopt;
    confirmsMove = false;
    const std::string& text = typed->text;
    if ((p.year = YearFromText(text))) {
      Rewrite(box::kYearRow, box::kYearColumn, Padded(std::to_string(p.year), box::kYearWidth));
      break;
    }
    row25.Refuse(PeriodRefusal(text, PeriodField::kYear));
    Rewrite(box::kYearRow, box::kYearColumn, Padded("xxxx", box::kYearWidth));
  }
  row25.Accepted();
  return p;
}

void ShowBoxNote(const std::string& text) {
  Rewrite(box::kNoteRow, box::kNoteColumn, Padded(text, box::kNoteWidth));
}

}  // namespace graphdata
