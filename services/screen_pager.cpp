#include "services/screen_pager.h"

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "services/text.h"

namespace services {

int ScreenLines(std::string_view text) {
  int lines = 0, run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ++lines;
      run = 0;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] != '\f' && text[i] != '\n') {
      // A full row counts at once: 80 characters make 1 line, and a carriage return after them
      // makes 2.
      if (++run == 80) ++lines, run = 0;
    }
  }
  return lines;
}

bool ScreenPager::WaitForKey() {
  for (;;) {
    if (tall_) tall_->Fit();
    // The last row may hold text of the page when it did not start at the top: kept and put back.
    const int bottom = console::ScreenRows();
    std::vector<console::CellWord> row(console::kCols);
    console::SaveBox(bottom, 1, bottom, console::kCols, row);
    const int cursorRow = console::CursorRow(), cursorCol = console::CursorColumn();
    console::Locate(bottom, 1);
    console::PrintColored(PadRight(std::string(kPagerPrompt), console::kCols), 15);
    const console::KeyEvent k = console::WaitKey();
    console::RestoreBox(bottom, 1, bottom, console::kCols, row);
    console::Locate(cursorRow, cursorCol);
    // A new size of the terminal turns no page: the same page, fitted, waits again.
    if (k.IsScan(console::scan::kResize)) continue;
    return !k.IsChar(console::ch::kEsc);
  }
}

bool ScreenPager::End() {
  if (!stopped_ && shown_ > 0 && !WaitForKey()) stopped_ = true;
  shown_ = 0;
  // What follows (a question, a word) goes on the 80 x 25 screen, under the text's end.
  tall_.reset();
  return !stopped_;
}

bool ScreenPager::Write(std::string_view text) {
  if (stopped_) return false;
  if (!tall_) tall_.emplace(console::TallScreen::Leave::kKeepEnd);
  else tall_->Fit();
  const int lines = ScreenLines(text);
  if (shown_ + lines > console::ScreenRows() - 1) {
    if (!WaitForKey()) {
      stopped_ = true;
      tall_.reset();
      return false;
    }
    shown_ = 0;
  }
  shown_ += lines;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c != '\n' && c != '\f') {
      out += c;
    }
  }
  console::PrintText(out, false);
  return true;
}

}  // namespace services
