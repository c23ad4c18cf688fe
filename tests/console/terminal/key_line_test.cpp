#include "console/terminal/key_line.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(KeyLine, AClickOnALabelIsItsKey) {
  const std::string form = " F1-Help  F2-Save  F3-Prev  F4-Next  F6-New  F7-Del  F8-Print  F9-Find Esc-Quit";
  const std::string chooser = " Send the report to:  Enter chooses, [Esc] returns to VLTRLOG.";
  struct Case {
    const std::string* row;
    int col;
    KeyEvent key;
  } cases[] = {
      {&form, 2, KeyEvent::Extended(scan::kF1)},   // on the key's name
      {&form, 8, KeyEvent::Extended(scan::kF1)},   // on its label
      {&form, 11, KeyEvent::Extended(scan::kF2)},
      {&form, 64, KeyEvent::Extended(scan::kF9)},
      {&form, 78, KeyEvent::Char(ch::kEsc)},
      {&form, 9, KeyEvent::None()},                // between labels
      {&form, 1, KeyEvent::None()},
      {&form, 200, KeyEvent::None()},
      {&chooser, 24, KeyEvent::Char(ch::kEnter)},
      {&chooser, 39, KeyEvent::Char(ch::kEsc)},    // "[Esc]"
      {&chooser, 4, KeyEvent::None()},             // "Send" names no key
  };
  for (const Case& c : cases) EXPECT_EQ(KeyOfLabelAt(*c.row, c.col), c.key) << *c.row << " at " << c.col;
}

}  // namespace
}  // namespace console
