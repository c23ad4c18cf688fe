// Test-only program on the real terminal backend.
//   (no argument)  the key check
//   --chart        every attribute and every character, then waits for a key
//   --bell         sounds the error tone, then waits for a key
//   --crash        shows a line, waits for a key, then fails with an uncaught exception
#include <stdexcept>
#include <string_view>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/keycheck.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"

using namespace console;

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (const std::string refused = StartConsole("vltr_termcheck"); !refused.empty()) {
    std::fprintf(stderr, "%s\n", refused.c_str());
    return 2;
  }
  if (mode == "--chart") {
    SetColour(7, 0);
    ClearScreen();
    // Attribute a at row 1 + a / 16, columns 1 + (a % 16) * 3 and the next one.
    for (int a = 0; a < 256; ++a) {
      CellAt(1 + a / 16, 1 + (a % 16) * 3) = MakeCell('X', a);
      CellAt(1 + a / 16, 2 + (a % 16) * 3) = MakeCell('x', a);
    }
    // Character b at row 18 + b / 64, column 1 + b % 64.
    for (int b = 0; b < 256; ++b) CellAt(18 + b / 64, 1 + b % 64) = MakeCell(b, 7);
    CellAt(25, 80) = MakeCell('#', 0x1E);
    Locate(23, 5);
    PrintColored("chart ready", 7);
    Locate(24, 10);
    WaitKey();
    ExitProgram(0);
  }
  if (mode == "--bell") {
    SetColour(7, 0);
    ClearScreen();
    BeepError();
    PrintColored("tone sounded", 7);
    WaitKey();
    ExitProgram(0);
  }
  if (mode == "--crash") {
    SetColour(7, 0);
    ClearScreen();
    PrintColored("about to fail", 7);
    WaitKey();
    throw std::runtime_error("deliberate failure");
  }
  RunKeyCheck();
  ExitProgram(0);
}
