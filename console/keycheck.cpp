#include "console/keycheck.h"

#include <cstdio>
#include <deque>
#include <string>

#include "console/keys.h"
#include "console/screen.h"

namespace console {
namespace {

constexpr int kTitleColour = 0x1F;
constexpr int kTextColour = 0x07;
constexpr int kHintColour = 0x0E;
constexpr int kFirstListRow = 4;
constexpr int kLastListRow = 22;

void Line(int row, std::string_view text, int colour) {
  Locate(row, 1);
  ClearToLineEnd(colour);
  PrintColored(text.substr(0, kCols), colour);
}

void Draw(const std::deque<std::string>& lines, bool escPending) {
  Line(1, " Key check: each key as the programs receive it.   Press Esc twice to leave.",
       kTitleColour);
  Line(2, "", kTextColour);
  Line(3, "   No  Key", kTextColour);
  for (int r = kFirstListRow; r <= kLastListRow; ++r) {
    size_t i = static_cast<size_t>(r - kFirstListRow);
    Line(r, i < lines.size() ? lines[i] : "", kTextColour);
  }
  Line(24, escPending ? " Press Esc again to leave." : " Press Esc twice in a row to leave.",
       kHintColour);
  Locate(25, 1);
  ClearToLineEnd(kTextColour);
}

}  // namespace

void RunKeyCheck() {
  std::deque<std::string> lines;  // newest first
  int count = 0;
  bool escPending = false;
  SetColour(7, 0);
  ClearScreen();
  ShowCursor(false);
  for (;;) {
    Draw(lines, escPending);
    KeyEvent k = WaitKey();
    char number[16];
    std::snprintf(number, sizeof number, "%5d  ", ++count);
    lines.push_front(number + DescribeKey(k));
    if (lines.size() > static_cast<size_t>(kLastListRow - kFirstListRow + 1)) lines.pop_back();
    if (k.IsChar(ch::kEsc)) {
      if (escPending) break;
      escPending = true;
    } else {
      escPending = false;
    }
  }
  ShowCursor(true);
}

}  // namespace console
