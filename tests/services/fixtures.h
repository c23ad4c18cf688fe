#pragma once
// Small screen libraries for the tests, built with the library compiler of mkdata.
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"
#include "tools/mkdata/vll_text.h"

namespace testlib {

using Words = std::vector<uint16_t>;

inline std::vector<uint8_t> Block(const Words& w) {
  std::vector<uint8_t> b;
  for (uint16_t x : w) {
    b.push_back(static_cast<uint8_t>(x & 0xFF));
    b.push_back(static_cast<uint8_t>(x >> 8));
  }
  return b;
}

inline Words Cells(int n, char ch, uint8_t attr) {
  return Words(static_cast<size_t>(n), console::MakeCell(static_cast<uint8_t>(ch), attr));
}

struct TestScreen {
  std::string name;
  int offset;
  Words cells;
};

// The block of a library holding the screens in order.
inline std::vector<uint8_t> Library(const std::vector<TestScreen>& screens) {
  mkdata::vll::Library lib;
  for (const auto& s : screens) {
    mkdata::vll::Screen sc;
    sc.name = s.name;
    sc.offset = s.offset;
    sc.cells = s.cells;
    lib.screens.push_back(sc);
  }
  return mkdata::vll::BuildLibraryBlock(lib);
}

}  // namespace testlib
