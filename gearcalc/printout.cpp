#include "gearcalc/printout.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "services/errortrap.h"
#include "services/files.h"
#include "services/output_file.h"
#include "services/program.h"
#include "services/printer.h"
#include "console/screen.h"
#include "services/text.h"

namespace gearcalc {

namespace {

struct PrintChars {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  char barStart, keptEnd, wastedEnd, badEnd;
};

constexpr char C(unsigned char c) { return static_cast<char>(c); }

constexpr PrintChars kIbmChars{C(218), C(191), C(192), C(217), C(196),
                               C(179), C(219), C(219), C(196), C(180)};
constexpr PrintChars kPlainChars{'+', '+', '+', '+', '-', '|', '+', 'O', '-', '='};

constexpr std::string_view kMakerLine = "Velantra Software";
constexpr std::string_view kProgramLine = "Gear Calculator";
constexpr std::string_view kGraphEnding = "-Gear Inch Graph";
constexpr std::string_view kTableEnding = "-Gear Inch Table";
constexpr int kMinBoxWidth = 29;
constexpr int kMaxBar = 32767;  // a bar never grows past the longest line a printer could take

constexpr std::string_view kRuler[3] = {
    "                                                        1    1    1    1    1",
    "           1    2    3    4    5    6    7    8    9    0    1    2    3    4",
    "       ....0....0....0....0....0....0....0....0....0....0....0....0....0....0",
};

using services::Blanks;
using services::Trim;

std::string JoinedTitles(const GearSet& set) {
  return Trim(set.titles[0]) + "-" + Trim(set.titles[1]) + "-" + Trim(set.titles[2]);
}

std::string Centred(std::string_view text, int width) {
  return services::PadRight(Blanks((width - static_cast<int>(text.size())) / 2) + std::string(text), width);
}

// W blanks with text written from position INT((W - length) / 2) + 1.
std::string Placed(std::string_view text, int width) { return Centred(text, width); }

// Half of k rounded to the nearest integer, halves to the even neighbour.
int HalfRoundedEven(int k) { return static_cast<int>(std::nearbyint(k / 2.0)); }

struct Pages {
  std::vector<std::string> lines;
  int width = kMinBoxWidth;  // W
  int indent = 0;            // B
  const PrintChars* ch = &kPlainChars;

  void Add(std::string line) { lines.push_back(std::move(line)); }
  void Empty() { Add(" "); }
  void FormFeed() { Add("\f"); }
  void Box(const std::vector<std::string>& texts) {
    Empty();
    Add(Blanks(indent) + ch->topLeft + std::string(static_cast<size_t>(width), ch->horizontal) +
        ch->topRight);
    for (const std::string& t : texts)
      Add(Blanks(indent) + ch->vertical + services::PadRight(t, width) + ch->vertical);
    Add(Blanks(indent) + ch->bottomLeft + std::string(static_cast<size_t>(width), ch->horizontal) +
        ch->bottomRight);
  }
  void Ruler() {
    for (std::string_view r : kRuler) Add(std::string(r));
  }
  void Bar(int ringTeeth, int cogTeeth, double gearInches, char end) {
    double half = std::floor(gearInches / 2);
    int lines = static_cast<int>(std::clamp(half - 2, 0.0, static_cast<double>(kMaxBar)));
    Add(" " + std::to_string(std::abs(ringTeeth)) + "x" + std::to_string(std::abs(cogTeeth)) + " " +
        ch->barStart + std::string(static_cast<size_t>(lines), ch->horizontal) + end);
  }
};

// Plain mode: the line characters become their ASCII forms (the same pairs as the line set),
// and any other character above 127 (a double frame of the form, a letter of a title) is
// replaced too, so that a printer without the IBM set never receives one.
char PlainChar(unsigned char c) { return services::PlainPrinterChar(c); }

}  // namespace

std::string GraphTitle(const GearSet& set) { return JoinedTitles(set) + std::string(kGraphEnding); }

// Only the ending changes: a title field that itself holds "Graph" keeps it.
std::string TableTitle(const GearSet& set) { return JoinedTitles(set) + std::string(kTableEnding); }

std::string GearPrintout(const GearSet& set, const GearTables& tables, bool ibmGraphics) {
  Pages p;
  p.ch = ibmGraphics ? &kIbmChars : &kPlainChars;
  const std::string graphTitle = GraphTitle(set);
  p.width = std::max(kMinBoxWidth, static_cast<int>(graphTitle.size()));
  p.indent = (80 - p.width) / 2;
  const int w = p.width;

  // Page 1: the table as the screen shows it.
  ShowGearInchTable(tables);
  p.Box({Centred(kMakerLine, w), Centred(kProgramLine, w), Blanks(w), Centred(TableTitle(set), w)});
  p.Empty();
  p.Empty();
  const int tableIndent = p.indent + HalfRoundedEven(w - 7 * tables.chainringCount);
  for (int row = layout::kAreaTop; row <= layout::kAreaBottom; ++row) {
    std::string text = console::ReadScreenText(row, layout::kAreaLeft, layout::kAreaWidth);
    if (text.find_first_not_of(' ') == std::string::npos) continue;
    p.Add(Blanks(tableIndent) + text);
  }
  p.Empty();
  p.Empty();
  const int spanIndent = p.indent + HalfRoundedEven(w - 29);
  for (int row : {18, 21, 22, 23}) p.Add(Blanks(spanIndent) + console::ReadScreenText(row, 6, 29));
  p.FormFeed();

  // Page 2: chainring and cog order.
  const std::vector<std::string> head = {Centred(kMakerLine, w), Centred(kProgramLine, w),
                                         Blanks(w), graphTitle};
  std::vector<std::string> box = head;
  box.push_back(Placed("Chainring/Freewheel Order", w));
  p.Box(box);
  p.Empty();
  p.Ruler();
  for (const RankedGear& g : CombinationsInOrder(tables))
    p.Bar(g.chainringTeeth, g.cogTeeth, g.gearInches, p.ch->keptEnd);
  p.FormFeed();

  // Page 3: descending order, wasted and bad gears marked.
  const bool markBad = Trim(set.markBadCombinations) != "N";
  box = head;
  box.push_back(Placed("Descending Gear Inch Order", w));
  p.Box(box);
  p.Empty();
  p.Ruler();
  for (const RankedGear& g : RankCombinations(tables)) {
    char end = g.kept ? p.ch->keptEnd : p.ch->wastedEnd;
    if (markBad && g.bad) end = p.ch->badEnd;
    p.Bar(g.chainringTeeth, g.cogTeeth, g.gearInches, end);
  }
  p.Empty();
  p.Empty();
  const std::string kept = std::string("`") + p.ch->keptEnd + "'";
  const std::string wasted = std::string("`") + p.ch->wastedEnd + "'";
  p.Add("The graph above displays the gear combinations in descending gear inch order.");
  p.Add("The gear combinations ending with a " + kept + " are greater than or equal to the");
  p.Add("Average Gear Inch.  The ones ending with a " + wasted + " are less than the Average Gear");
  p.Add("Inch; these gears will not show a marked difference from the gear above it or");
  p.Add("below it.  They could be considered `wasted' gears, since they are exactly or");
  p.Add("nearly duplicated by another gear combination.  But a road test will allow");
  p.Add("you to make the final judgement!");
  // The ends of the range are drawn as kept whatever their step: the legend says so.
  p.Add("The largest and the smallest gear always end with a " + kept +
        ", as they bound the range.");
  p.Empty();
  if (markBad) {
    p.Add("The gear combinations ending with a `" + std::string(1, p.ch->badEnd) +
          "' are considered `bad combinations',");
  } else {
    auto num = [](int n) { return " " + std::to_string(n) + " "; };
    const int rings = std::max(tables.chainringCount, 1), cogs = std::max(tables.cogCount, 1);
    p.Add("The gear combinations of " + num(tables.chainringTeeth[0]) + "x" +
          num(tables.cogTeeth[0]) + " and " +
          num(tables.chainringTeeth[static_cast<size_t>(rings - 1)]) + "x" +
          num(tables.cogTeeth[static_cast<size_t>(cogs - 1)]) + " could be considered `bad',");
  }
  p.Add("because the chain could be at an excessive angle.  (This applies only to two");
  p.Add("combinations - when you go from small chainring to small freewheel or from");
  p.Add("large chainring to large freewheel.)");
  p.FormFeed();

  std::string out;
  for (const std::string& line : p.lines) {
    out += line;
    out += "\r\n";
  }
  if (!ibmGraphics)
    for (char& c : out) c = PlainChar(static_cast<unsigned char>(c));
  return out;
}

std::vector<std::string> PrintoutLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool WritePrintoutToFile(std::string_view fileName, std::string_view bytes) {
  std::string text;
  for (const std::string& line : PrintoutLines(bytes)) text += line + "\r\n";
  // Never onto one of the logbook's files (VLTRGC.DAT ...); a failure keeps the old file.
  if (auto written = services::ReplaceFile(services::ResolveDosName(fileName), text); !written) {
    services::TellAndWait(written.message());
    return false;
  }
  return true;
}

bool WritePrintoutToPrinter1(std::string_view bytes) {
  // The printer layer keeps the first write fault; the trap reports it once, at the end.
  services::PrinterStream printer;
  services::Result<void> printed = printer.Open(1);
  if (printed) {
    for (const std::string& line : PrintoutLines(bytes))
      if (!printer.WriteLine(line)) break;
    printed = printer.Close();
  }
  if (!printed) services::TrapError(services::PrinterTrapNumber(printed.failure()));
  return printed.ok();
}

}  // namespace gearcalc
