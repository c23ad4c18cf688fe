#include "summary/recapgen.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"
#include "picklist/pick_list.h"
#include "records/record_file.h"
#include "services/printer.h"
#include "services/program.h"
#include "services/screen_pager.h"
#include "summary/compile.h"
#include "services/calendar.h"

namespace summary {
namespace {

constexpr const char* kUsage =
    "Usage: recapgen [/B]\n"
    "The monthly and annual summaries of the logbook in the current directory: asks for the\n"
    "month (13 for the whole year), the year and the kind of summary, writes MM-YYYY.SUM (or\n"
    "TEMP.SUM for a selected bike, ride type, route, weather or day), shows it on the screen\n"
    "and prints it on printer 1. Esc returns to vltrlog. /B chooses the monochrome colours.\n";

constexpr int kPageLines = 58;
constexpr int kContinuedPageStart = 10;
constexpr int kAnswerWidth = 6;
constexpr int kFirstYear = 1900, kLastYear = 2064;  // the calendar's whole years

// An answer typed at row, col: digits and a sign, Backspace, Enter. Nothing on Esc.
std::optional<std::string> ReadAnswer(int row, int col) {
  std::string text;
  for (;;) {
    console::Locate(row, col);
    std::string shown = text;
    shown.resize(kAnswerWidth, ' ');
    console::PrintText(shown, false);
    console::Locate(row, col + static_cast<int>(text.size()));
    console::ShowCursor(true);
    const console::KeyEvent key = console::WaitKey();
    if (key.IsChar(console::ch::kEsc)) return std::nullopt;
    if (key.IsChar(console::ch::kEnter)) return text;
    if (key.IsChar(console::ch::kBackspace)) {
      if (!text.empty()) text.pop_back();
      continue;
    }
    const int c = key.IsExtended() ? -1 : key.Code();
    if (((c >= '0' && c <= '9') || c == '-' || c == ' ') &&
        text.size() < static_cast<size_t>(kAnswerWidth))
      text += static_cast<char>(c);
    else
      console::BeepError();
  }
}

// A whole number typed at row, col within lo..hi; asks again otherwise. Nothing on Esc.
std::optional<int> AskNumber(int row, int col, int lo, int hi) {
  for (;;) {
    const std::optional<std::string> answer = ReadAnswer(row, col);
    if (!answer) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(answer->c_str(), &end, 10);
    bool rest = true;
    for (const char* p = end; *p; ++p) rest = rest && *p == ' ';
    if (end != answer->c_str() && rest && v >= lo && v <= hi) return static_cast<int>(v);
    console::BeepError();
  }
}

void ClearRows(int first, int last) {
  for (int r = first; r <= last; ++r) {
    console::Locate(r, 1);
    console::ClearToLineEnd(7);
  }
}

void At(int row, int col, std::string_view text) {
  console::Locate(row, col);
  console::PrintText(text, false);
}

// Esc: false. Any other key: true.
bool AnyKeyButEsc() { return !console::WaitKey().IsChar(console::ch::kEsc); }

// The questions; nothing when the user leaves.
std::optional<SummaryRequest> AskRequest(const console::ColourSet& colours) {
  SummaryRequest request;
  At(3, 1, "Enter Month for summary (1-12, 13 for whole year):               ");
  const std::optional<int> month = AskNumber(3, 52, 1, kAnnual);
  if (!month) return std::nullopt;
  request.month = *month;
  At(3, 59, MonthSlice(request.month));

  At(5, 1, "Enter Year for summary:               ");
  for (;;) {
    const std::optional<int> typed = AskNumber(5, 25, 0, 9999);
    if (!typed) return std::nullopt;
    request.year = services::FullYear(*typed);
    if (request.year >= kFirstYear && request.year <= kLastYear) break;
    services::ShowMessage("Years from 1900 to 2064 can be summarised.");
  }
  At(5, 25, std::to_string(request.year) + "  ");
  ClearRows(25, 25);

  std::vector<std::string> kinds(1);
  for (int k = 0; k < kKindCount; ++k) kinds.emplace_back(KindName(static_cast<SummaryKind>(k)));
  console::Locate(6, 20);
  const std::optional<int> kind = picklist::PickModal(kinds, 23, 24, colours);
  if (!kind || *kind < 1 || *kind > kKindCount) return std::nullopt;
  request.kind = static_cast<SummaryKind>(*kind - 1);

  if (request.kind != SummaryKind::kStandard) {
    const KindList& list = ListOfKind(request.kind);
    const std::vector<ListName> names = ListNames(request.kind);
    if (names.empty()) {
      services::TellAndWait(std::string(list.names.file) + " holds no names to choose from.  Press a key.");
      return std::nullopt;
    }
    std::vector<std::string> items(1);
    for (const ListName& n : names) items.push_back(n.name);
    console::Locate(8, 30);
    const std::optional<int> item = picklist::PickModal(items, list.names.name.width + 2, 24, colours);
    if (!item || *item < 1 || *item > static_cast<int>(names.size())) return std::nullopt;
    // The chosen name's own record number, whatever blank records come before it.
    request.item = names[static_cast<size_t>(*item - 1)].record;
    request.itemName = names[static_cast<size_t>(*item - 1)].name;
  }

  At(7, 1, "Press [ESC] to return to VLTRLOG.  Press any other key to continue.");
  if (!AnyKeyButEsc()) return std::nullopt;
  return request;
}

std::string CompilingTitle(const SummaryRequest& r) {
  std::string slice = MonthSlice(r.month);
  while (!slice.empty() && slice.front() == ' ') slice.erase(slice.begin());
  return std::string("Compiling ") + (r.month == kAnnual ? " Annual" : "Monthly") +
         " Summary Totals for " + (r.month == kAnnual ? "the year " : slice + ", ") +
         std::to_string(r.year);
}

Progress ScreenProgress() {
  Progress p;
  p.step = [](std::string_view text) {
    ClearRows(4, 4);
    At(4, 20, text);
    console::Refresh();
  };
  p.tick = [turn = 0]() mutable {
    static constexpr char kSpinner[] = "|/-\\";
    console::Locate(4, 55);
    console::PrintText(std::string(1, kSpinner[turn++ % 4]), false);
    console::ShowProgress();
  };
  return p;
}

// The summary on the screen as soon as it is compiled, a screenful at a time: any key pages
// on (after the last page too), Esc goes straight to the print question.
void ShowOnScreen(const CompiledSummary& compiled) {
  console::ClearScreen();
  console::Locate(1, 1);
  services::ScreenPager pager;
  for (const std::string& line : compiled.lines) {
    // A line of the full 80 columns ends at the screen's edge, which moves on by itself.
    const bool full = line.size() >= static_cast<size_t>(console::kCols);
    if (!pager.Write(full ? line.substr(0, console::kCols) : line + "\r\n")) return;
  }
  (void)pager.End();
}

// The completion prompt until Esc or a printout.
void OfferPrintout(const SummaryRequest& request, const CompiledSummary& compiled) {
  ShowOnScreen(compiled);
  console::ClearScreen();
  At(2, 14, CompilingTitle(request));
  for (;;) {
    ClearRows(21, 23);
    At(21, 20, std::string(request.month == kAnnual ? "Annual" : "Monthly") +
                   " Summary Report compilation complete!");
    if (compiled.leftOut > 0) At(19, 5, records::LeftOutNote("RIDE.DAT", compiled.leftOut, "the summary"));
    At(23, 5, "Press [ESC] to return to VLTRLOG.  Press any other key to print summary.");
    if (!AnyKeyButEsc()) return;
    if (!services::PrinterReady(1)) {
      console::ClearScreen();
      services::ShowMessage(services::PrinterNotReadyMessage(1));
      continue;
    }
    auto printed = services::PrintLines(1, PrintoutLines(compiled));
    if (printed) {
      // Where it went: a file of the logbook by default, or what VLTR_LPT1 says.
      services::ShowNotice("Printed to " + services::PrinterDestinationOf(1).text);
      console::WaitAnyKey();
      return;
    }
    services::ShowMessage(printed.message());
  }
}

void RunSummary(const console::ColourSet& colours) {
  console::ClearScreen();
  At(2, 20, "VLTRLOG Monthly Summary Report Generator");
  const std::optional<SummaryRequest> request = AskRequest(colours);
  if (!request) return;

  ClearRows(2, 8);
  At(2, 14, CompilingTitle(*request));
  auto compiled = CompileSummary(*request, ScreenProgress());
  if (!compiled) {
    services::TellAndWait(compiled.message() + "  Press a key.");
    return;
  }
  if (compiled->rides == 0) {
    At(20, 5, "---------- No records found that match the specifications! ----------");
    At(21, 5, "Press any key to return to VLTRLOG.");
    console::WaitAnyKey();
    return;
  }
  auto written = WriteSummaryFile(SummaryFileName(*request), *compiled);
  if (!written) {
    services::TellAndWait(written.message());  // names the file; any key goes on
    return;
  }
  OfferPrintout(*request, *compiled);
}

}  // namespace

std::vector<std::string> PrintoutLines(const CompiledSummary& compiled) {
  const std::vector<std::string>& lines = compiled.lines;
  std::vector<std::string> out;
  int count = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    out.push_back(lines[i]);
    if (++count == kPageLines && i + 1 < lines.size()) {
      // A form feed, then the header again with "(continued)" after the title.
      for (int h = 0; h < compiled.headerLines; ++h) {
        out.push_back((h == 0 ? "\f" : "") + lines[static_cast<size_t>(h)]);
        if (h + 1 == compiled.titleLines)
          out.push_back("                                            (continued)");
      }
      count = kContinuedPageStart;
    }
  }
  return out;
}

int Main(int argc, char** argv) {
  auto program = services::StartProgram(
      argc, argv, {"recapgen", kUsage, {.policy = services::TrapPolicy::kNone}, services::LogbookAccess::kRead, true, 0, 0});
  if (!program) return 0;
  RunSummary(program->startup.colours);
  // Back to the vltrlog beside this program. A VLTRLOG.OVR in the logbook was part of the
  // main program's installation once; here it would be a file of the data folder choosing
  // what runs, so it is never started.
  services::LeaveToMainLog();
}

}  // namespace summary
