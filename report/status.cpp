#include "report/status.h"

#include "console/keys.h"
#include "console/work_keys.h"
#include "console/screen.h"

namespace report {

void WriteAt(int row, int col, std::string_view text, int attr) {
  console::Locate(row, col);
  console::PrintColored(text, attr);
}

std::string Num(long n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

void DrawStatusBox() {
  const std::string inner(78, '\xC4');
  WriteAt(1, 1, "\xDA" + inner + "\xBF", 48);
  for (int r = 2; r <= 4; ++r) WriteAt(r, 1, "\xB3" + std::string(78, ' ') + "\xB3", 48);
  WriteAt(5, 1, "\xC0" + inner + "\xD9", 48);
  console::PaintBox(6, 3, 6, 80, 8);
  console::ShowCursor(false);
}

void DrawDoubleFrame(int attr) {
  const std::string inner(78, '\xCD');
  WriteAt(1, 1, "\xC9" + inner + "\xBB", attr);
  WriteAt(2, 1, "\xBA" + std::string(78, ' ') + "\xBA", attr);
  WriteAt(3, 1, "\xC8" + inner + "\xBC", attr);
}

bool EscWaiting() { return console::EscDuringWork(); }

}  // namespace report
