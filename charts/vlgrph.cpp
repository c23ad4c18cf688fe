#include "charts/vlgrph.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "charts/graphics/draw.h"
#include "charts/graphics/image.h"
#include "charts/printout.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/startup.h"
#include "console/terminal/terminal.h"
#include "console/tones.h"
#include "services/files.h"
#include "services/printer.h"
#include "services/program.h"

namespace charts {
namespace {

// Whatever stops the chart, the rider is told and comes back to vltrlog, as from every
// other program of the suite.
[[noreturn]] void StopAndReturn(const std::string& message) {
  console::ClearScreen();
  console::Locate(1, 1);
  console::PrintText(message, true);
  services::TellAndWait("Press any key to return to vltrlog.");
  console::ClearScreen();
  services::LeaveToMainLog();
}

void ShowTextChart(const ChartScreen& cs, const ChartView& view) {
  int cols, rows;
  TerminalCells(cols, rows);
  // A window smaller than the text screen shows the terminal layer's request to enlarge it.
  if (cols < console::kCols || rows < console::kRows) return;
  TextGrid grid = LayoutTextChart(cs, *view.data, cols, rows, view.style);
  PutKeyLine(grid, view.message);
  const char* ct = std::getenv("COLORTERM");
  const std::string_view colourTerm = ct ? ct : "";
  ColourDepth depth = !view.style.colour ? ColourDepth::kNone
                      : (colourTerm == "truecolor" || colourTerm == "24bit") ? ColourDepth::kTrue
                                                                           : ColourDepth::k256;
  const console::Terminal* terminal = console::ActiveTerminal();
  const bool ascii = terminal && !terminal->ShowsUnicode();
  WriteToTerminal("\x1b[?25l" + EncodeTextGrid(grid, Palette(cs.fb), depth, ascii));
}

void Show(const ChartScreen& cs, const ChartView& view) {
  if (view.kind == ImageKind::kText && view.data) ShowTextChart(cs, view);
  else ShowImage(cs.fb, view.kind);
}

// A key; the text chart is laid out again for a terminal whose size changes meanwhile.
console::KeyEvent WaitChartKey(const ChartScreen& cs, const ChartView& view) {
  if (view.kind != ImageKind::kText || !view.data || console::Headless()) return console::WaitKey();
  int cols, rows;
  TerminalCells(cols, rows);
  int redraws = 0;
  for (;;) {
    console::KeyEvent key = console::ReadKey();
    if (!key.Empty()) return key;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    ::poll(&p, 1, 200);
    int c, r;
    TerminalCells(c, r);
    // The screen is redrawn by the terminal layer after a resize too: draw again once more.
    if (c != cols || r != rows) cols = c, rows = r, redraws = 2;
    if (redraws > 0) {
      --redraws;
      ShowTextChart(cs, view);
    }
  }
}

}  // namespace

services::Result<ChartData> PrepareChart(ChartScreen& cs, int detected) {
  SetUpScreen(cs, detected);
  const char* fontName = (detected == 1 || detected == 4) ? "CGA.GFN" : "EGA.GFN";
  auto font = LoadFontFile(fontName);
  if (!font) return services::Fail(std::string("Font file ") + fontName + ": " + font.message() + ".");
  cs.font = std::move(*font);
  auto data = ReadChartDataFile("VLGRPH.DAT");
  if (!data) return services::Fail("Chart data file VLGRPH.DAT: " + data.message() + ".");
  if (auto drawable = exchange::CheckChartData(*data); !drawable)
    return services::Fail("Chart data file VLGRPH.DAT: " + drawable.message() + ".");
  DrawChart(cs, *data);
  return data;
}

std::string PrintChart(ChartScreen& cs) {
  std::string stream = StreamForPrinterType(cs.fb, ReadPrinterType());
  if (stream.empty()) {
    console::BeepError();
    return "No graphics printer (E, H or h) is set in SYSTEM.DAT: nothing printed.";
  }
  if (auto sent = SendToPrinter(stream); !sent) {
    console::BeepError();
    return sent.message();
  }
  return "Printed to " + services::PrinterDestinationOf(1).text;
}

void KeyLoop(ChartScreen& cs, ChartView view) {
  const bool narrow = cs.fb.textColumns == 40;
  if (!view.message.empty()) services::ShowMessage(view.message);
  for (;;) {
    console::ClearKeyQueue();
    if (!console::Headless())
      while (!console::ReadKey().Empty()) {
      }
    LocateGrid(cs.fb, narrow ? 1 : 25, narrow ? 1 : 73);
    PrintGrid(cs.fb, cs.font, "VLTR", 15);
    Show(cs, view);
    console::KeyEvent key = WaitChartKey(cs, view);
    LocateGrid(cs.fb, cs.fb.textRow, cs.fb.textCol + 1);
    PrintGrid(cs.fb, cs.font, "*", 15);
    if (key.IsChar('P') || key.IsChar('p')) {
      Show(cs, view);
      view.message = PrintChart(cs);
      // Said on row 25 of the text screen too: below a picture, and in the screen dumps.
      services::ShowNotice(view.message);
      LocateGrid(cs.fb, cs.fb.textRow, cs.fb.textCol - 5);
      PrintGrid(cs.fb, cs.font, "     ", 15);
      continue;
    }
    Show(cs, view);
    return;
  }
}

constexpr const char* kUsage =
    "Usage: vlgrph\n"
    "Draws the chart of VLGRPH.DAT in the current directory (written by vllogg), shows it in\n"
    "the terminal and in VLGRPH.PNG. P prints it on printer 1 by the printer type of\n"
    "SYSTEM.DAT; any other key returns to vltrlog.\n"
    "Environment: VLTR_GRAPHICS=vga|vga-mono|ega|ega-mono|cga|herc|mono chooses the screen,\n"
    "VLTR_IMAGE=sixel|kitty|text|blocks|none how the terminal shows it, VLTR_LPT1 the printer.\n";

int Main(int argc, char** argv) {
  auto program = services::StartProgram(
      argc, argv, {"vlgrph", kUsage, {}, services::LogbookAccess::kRead, /*textStartup=*/false});
  if (!program) return 0;
  const int detected = DetectAdapter();
  if (detected == 2 && !HerculesDriverPresent())
    StopAndReturn("You must run MSHERC before running this program.");
  if (detected == 3) StopAndReturn("Graphics adapter required.");
  ChartScreen cs;
  auto prepared = PrepareChart(cs, detected);
  if (!prepared) StopAndReturn(prepared.message());
  ChartView view;
  view.data = &prepared.value();
  const console::Terminal* terminal = console::ActiveTerminal();
  view.style.colour = terminal && terminal->HasColour() && cs.fb.colours > 2 &&
                      !console::TailHasMonochromeOption(program->tail);
  if (auto written = WritePng(cs.fb, services::ResolveDosName("VLGRPH.PNG")); !written)
    view.message = written.message();
  view.kind = ChooseImageKind();
  KeyLoop(cs, view);
  ClearImage(view.kind);
  console::ClearScreen();
  services::LeaveToMainLog();
}

}  // namespace charts
