#include "gearcalc/printflow.h"

#include <string>
#include <vector>

#include "console/keys.h"
#include "services/printer.h"
#include "console/screen.h"
#include "console/tones.h"
#include "gearcalc/printout.h"

namespace gearcalc {

namespace {

void WriteAt(int row, int col, std::string_view text) {
  console::Locate(row, col);
  console::PrintColored(text, console::kKeepColour);
}

// Waits with the cursor at row, col for one of the letters (either case) or Esc; other keys
// are ignored. Returns the upper-case letter, or 0 for Esc.
char AskLetter(int row, int col, std::string_view letters) {
  console::Locate(row, col);
  for (;;) {
    console::KeyEvent k = console::WaitKey();
    if (k.IsChar(console::ch::kEsc)) return 0;
    if (k.IsExtended() || k.Empty()) continue;
    char c = static_cast<char>(k.Code());
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (letters.find(c) != std::string_view::npos) return c;
  }
}

// A line typed at row, col and ended by Enter; Backspace takes back the last character.
std::string ReadTypedLine(int row, int col, int maxLength) {
  std::string text;
  for (;;) {
    console::Locate(row, col + static_cast<int>(text.size()));
    console::KeyEvent k = console::WaitKey();
    if (k.Empty() || k.IsExtended()) continue;
    const int c = k.Code();
    if (c == console::ch::kEnter) return text;
    if (c == console::ch::kBackspace) {
      if (!text.empty()) {
        text.pop_back();
        WriteAt(row, col + static_cast<int>(text.size()), " ");
      }
      continue;
    }
    if (c < 32 || static_cast<int>(text.size()) >= maxLength) continue;
    WriteAt(row, col + static_cast<int>(text.size()), std::string(1, static_cast<char>(c)));
    text += static_cast<char>(c);
  }
}

// The IBM Graphics question, with what it means on row 25 while it is asked.
char AskCharset() {
  std::vector<console::CellWord> keyLine(console::kCols);
  console::SaveBox(25, 1, 25, console::kCols, keyLine);
  std::string caption = " Y: the graphs drawn with IBM line and block characters;  N: plain - | + #";
  caption.resize(console::kCols, ' ');
  console::Locate(25, 1);
  console::PrintColored(caption, 112);
  const char answer = AskLetter(layout::kAverageRow, 30, "YN");
  console::RestoreBox(25, 1, 25, console::kCols, keyLine);
  return answer;
}

bool Abort(const GearTables& tables) {
  console::BeepError();
  ShowGearInchTable(tables);
  return false;
}

}  // namespace

bool PrintGearGraphs(const GearSet& set, const GearTables& tables) {
  if (tables.cogCount == 0 || tables.chainringCount == 0) return false;
  ShowGearInchTable(tables);
  WriteAt(layout::kTitleRow, layout::kTextColumn, "   Print Gear Inch Graphs  ");
  WriteAt(layout::kSpanRow, layout::kTextColumn, " Printer or File? (P/F):   ");
  WriteAt(layout::kAverageRow, layout::kTextColumn, std::string(layout::kTextWidth, ' '));
  const char where = AskLetter(layout::kSpanRow, 32, "PF");
  if (where == 0) return Abort(tables);
  std::string fileName;
  if (where == 'P') {
    WriteAt(layout::kSpanRow, 32, "P");
    if (!services::PrinterReady(1)) return Abort(tables);
  } else {
    WriteAt(layout::kSpanRow, layout::kTextColumn, "  Filename:                ");
    fileName = ReadTypedLine(layout::kSpanRow, kFileNameColumn, kFileNameLength);
    if (fileName.empty()) return Abort(tables);
  }
  WriteAt(layout::kAverageRow, layout::kTextColumn, "  IBM Graphics? (Y/N):     ");
  const char charset = AskCharset();
  if (charset == 0) return Abort(tables);
  const std::string pages = GearPrintout(set, tables, charset == 'Y');
  const bool written =
      where == 'P' ? WritePrintoutToPrinter1(pages) : WritePrintoutToFile(fileName, pages);
  ShowGearInchTable(tables);
  return written;
}

}  // namespace gearcalc
