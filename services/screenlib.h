#pragma once
// Screen libraries (.VLL): memory images of named screen pictures, drawn by name.
//
// The block is an array L of 16-bit little-endian words: L(0) = N, the number of screens;
// for screen i = 1..N the words L(11i)..L(11i+10) hold its start index s within L, its byte
// offset o into the 80 x 25 screen, its cell count c and up to 8 name characters (one a
// word, a 0 word ends a shorter name); L(s)..L(s+c-1) are its cell words.
//
// A library comes from a file we do not control, so every index is checked against the
// words actually loaded:
//  - N is capped at the number of directory entries that lie wholly inside the loaded words;
//  - a screen whose cells do not lie wholly inside the loaded words, or whose offset is odd
//    or outside the screen, is damaged: it is found by name but never drawn (ShowScreen
//    fails, as for a missing screen), because half a picture is worse than none;
//  - a screen whose cells run past the last cell of the screen is clipped there.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "services/result.h"

namespace services {

// The general library buffer of the main log program.
constexpr size_t kGeneralLibraryWords = 6411;
// The most a memory image can hold: 65535 bytes, rounded up to whole words.
constexpr size_t kLargestLibraryWords = 32768;
constexpr int kDirectoryWords = 11;
constexpr int kScreenNameLength = 8;

struct ScreenLibrary {
  std::vector<uint16_t> words;  // what was loaded, at most the buffer's size
  int count = 0;                // N, capped to the entries that lie inside `words`
  bool missing = false;         // the file could not be read: the library is empty
  bool cut = false;             // the file held more than the buffer: the rest was dropped
  bool damaged = false;         // N was capped or some screen lies outside the loaded words
};

// One checked directory entry.
struct LibraryScreen {
  std::string name;   // the stored name (up to 8 characters)
  int start = 0;      // s
  int offset = 0;     // o, in bytes
  int cells = 0;      // c as stored
  bool drawable = false;  // the cells lie inside the loaded words and o is a valid offset
  int drawCells = 0;      // the cells that fit on the screen from o (0 when not drawable)
};

// Reads a library file into a buffer of maxWords words. A longer file is cut to the
// buffer (the `cut` flag says so; screens whose cells were cut off are not drawn). A
// missing or unreadable file gives an empty library (N = 0).
ScreenLibrary LoadLibrary(std::string_view name, size_t maxWords = kLargestLibraryWords);
// The same from a memory-image block already in memory.
ScreenLibrary LibraryFromBlock(std::span<const uint8_t> block,
                               size_t maxWords = kLargestLibraryWords);
// The buffer size for a program or form library: (file size / 2) + 1 words.
size_t LibraryWordsForFile(std::string_view name);

// Entry i (1..count) of the directory, checked.
LibraryScreen ScreenEntry(const ScreenLibrary& lib, int i);

// The index (1..N) of the first screen whose stored name equals the name exactly
// (case-sensitive), or 0.
int FindScreen(std::string_view name, const ScreenLibrary& lib);

// Trims blanks, upper-cases, finds and draws the screen. Fails, drawing nothing, when the
// library has no such screen or it is damaged; a caller for whom a missing picture is no
// fault leaves the result aside.
Result<void> ShowScreen(std::string_view name, const ScreenLibrary& lib);

// The whole screen into a 2000-word buffer, and rows first..last of it back.
using WholeScreen = std::array<console::CellWord, console::kCells>;
void SaveWholeScreen(WholeScreen& buffer);
void RestoreRows(int firstRow, int lastRow, const WholeScreen& buffer);

}  // namespace services
