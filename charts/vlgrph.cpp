#include "charts/vlgrph.h"

#include <cstdio>

#include "charts/graphics/draw.h"
#include "charts/image.h"
#include "services/launch.h"
#include "charts/printout.h"
#include "console/console.h"
#include "console/keys.h"
#include "services/program.h"
#include "console/screen.h"
#include "console/tones.h"

namespace charts {
namespace {

// No error trap: the message goes on the text screen and to stderr, and the program ends
// without returning to the main log program.
[[noreturn]] void Stop(const std::string& message) {
  console::ClearScreen();
  console::Locate(1, 1);
  console::PrintText(message, true);
  console::StopConsole();
  std::fprintf(stderr, "vlgrph: %s\n", message.c_str());
  std::fflush(nullptr);
  std::exit(1);
}

}  // namespace

services::Result<void> PrepareChart(ChartScreen& cs, int detected) {
  SetUpScreen(cs, detected);
  const char* fontName = (detected == 1 || detected == 4) ? "CGA.GFN" : "EGA.GFN";
  std::string why;
  if (!LoadFontFile(fontName, cs.font, why))
    return services::Fail(std::string("Font file ") + fontName + ": " + why + ".");
  ChartData data;
  if (!ReadChartDataFile("VLGRPH.DAT", data, why) || !CheckChartData(data, why))
    return services::Fail("Chart data file VLGRPH.DAT: " + why + ".");
  DrawChart(cs, data);
  return {};
}

void PrintChart(ChartScreen& cs) {
  std::string stream = StreamForPrinterType(cs.fb, ReadPrinterType());
  if (stream.empty()) {
    console::BeepError();
    return;
  }
  if (auto sent = SendToPrinter(stream); !sent) {
    // Said on the chart's own text grid, on its last free row, so the rider knows the
    // paper is not coming; the cursor goes back where the key loop expects it.
    console::BeepError();
    const int row = cs.fb.textRow, col = cs.fb.textCol;
    LocateGrid(cs.fb, cs.fb.textColumns == 40 ? 25 : 24, 1);
    PrintGrid(cs.fb, cs.font, sent.message().substr(0, cs.fb.textColumns - 1), 15);
    LocateGrid(cs.fb, row, col);
  }
}

void KeyLoop(ChartScreen& cs, ImageKind kind) {
  const bool narrow = cs.fb.textColumns == 40;
  for (;;) {
    console::ClearKeyQueue();
    if (!console::Headless())
      while (!console::ReadKey().Empty()) {
      }
    LocateGrid(cs.fb, narrow ? 1 : 25, narrow ? 1 : 73);
    PrintGrid(cs.fb, cs.font, "VLTR", 15);
    ShowImage(cs.fb, kind);
    console::KeyEvent key = console::WaitKey();
    LocateGrid(cs.fb, cs.fb.textRow, cs.fb.textCol + 1);
    PrintGrid(cs.fb, cs.font, "*", 15);
    ShowImage(cs.fb, kind);
    if (key.IsChar('P') || key.IsChar('p')) {
      PrintChart(cs);
      LocateGrid(cs.fb, cs.fb.textRow, cs.fb.textCol - 5);
      PrintGrid(cs.fb, cs.font, "     ", 15);
      continue;
    }
    return;
  }
}

constexpr const char* kUsage =
    "Usage: vlgrph\n"
    "Draws the chart of VLGRPH.DAT in the current directory (written by vllogg), shows it in\n"
    "the terminal and in VLGRPH.PNG. P prints it on printer 1 by the printer type of\n"
    "SYSTEM.DAT; any other key returns to vltrlog.\n"
    "Environment: VLTR_GRAPHICS=vga|vga-mono|ega|ega-mono|cga|herc|mono chooses the screen,\n"
    "VLTR_IMAGE=sixel|kitty|text|none how the terminal shows it, VLTR_LPT1 the printer.\n";

int Main(int argc, char** argv) {
  if (!services::StartProgram(argc, argv, {"vlgrph", kUsage, {}, services::LogbookAccess::kNone, /*textStartup=*/false}))
    return 0;
  const int detected = DetectAdapter();
  if (detected == 2 && !HerculesDriverPresent()) {
    console::ClearScreen();
    console::PrintText("You must run MSHERC before running this program.", true);
    console::PrintText("Press any key to end.", true);
    console::WaitAnyKey();
    console::ExitProgram(1);
  }
  if (detected == 3) {
    console::ClearScreen();
    console::PrintText("Graphics adapter required.", true);
    console::ExitProgram(1);
  }
  ChartScreen cs;
  if (auto prepared = PrepareChart(cs, detected); !prepared) Stop(prepared.message());
  WritePng(cs.fb, "VLGRPH.PNG");
  const ImageKind kind = ChooseImageKind();
  KeyLoop(cs, kind);
  ClearImage(kind);
  console::ClearScreen();
  services::RunProgram("VLTRLOG");
}

}  // namespace charts
