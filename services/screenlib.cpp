/*
 * Turns a memory image into a directory of named screens and copies them to the display.
 * LibraryFromBlock cuts the block to the buffer, caps the count and notes damage. ScreenEntry
 * checks an entry again each time it is asked for, so lookup and drawing stay within the loaded
 * words even in a damaged library.
 */
#include "services/screenlib.h"

#include <algorithm>
#include <cctype>

#include "services/files.h"
#include "services/text.h"

namespace services {
namespace {


// The stored name of entry i; a word above 255 is no character and ends the comparison
// with a name that can never match (a 0 byte cannot be typed into a name).
std::string StoredName(const ScreenLibrary& lib, int i) {
  std::string name;
  // The name follows the start, offset and cell count, so entry 2 has its name in words 25 to 32.
  // Nothing is checked here: the caller keeps i within the capped count.
  const size_t base = static_cast<size_t>(kDirectoryWords) * static_cast<size_t>(i) + 3;
  for (int k = 0; k < kScreenNameLength; ++k) {
    uint16_t w = lib.words[base + static_cast<size_t>(k)];
    if (w == 0) break;
    if (w > 255) {
      name.push_back('\0');
      break;
    }
    name.push_back(static_cast<char>(w));
  }
  return name;
}

}  // namespace

ScreenLibrary LibraryFromBlock(std::span<const uint8_t> block, size_t maxWords) {
  ScreenLibrary lib;
  size_t words = block.size() / 2;
  if (words > maxWords) {
    words = maxWords;
    lib.cut = true;
  }
  lib.words.resize(words);
  for (size_t i = 0; i < words; ++i)
    lib.words[i] = static_cast<uint16_t>(block[2 * i] | (block[2 * i + 1] << 8));
  if (words == 0) return lib;
  // Entry i occupies words 11i..11i+10, so the last whole entry is (words - 11) / 11.
  const long fit = words >= 2 * kDirectoryWords
                       ? static_cast<long>((words - kDirectoryWords) / kDirectoryWords)
                       : 0;
  // Read as a signed word, a stored count above 32767 turns negative and is taken as 0. With 40
  // words loaded, fit is (40 - 11) / 11 = 2: entry 2 ends at word 32, while entry 3 would need
  // word 43.
  long n = static_cast<int16_t>(lib.words[0]);
  if (n < 0) n = 0, lib.damaged = true;
  if (n > fit) n = fit, lib.damaged = true;
  // Set before the loop, because ScreenEntry gives an undrawable entry for an index above count.
  lib.count = static_cast<int>(n);
  for (int i = 1; i <= lib.count && !lib.damaged; ++i)
    if (!ScreenEntry(lib, i).drawable) lib.damaged = true;
  return lib;
}

ScreenLibrary LoadLibrary(std::string_view name, size_t maxWords) {
  auto block = LoadImage(name);
  if (!block) {
    ScreenLibrary lib;
    lib.missing = true;
    return lib;
  }
  return LibraryFromBlock(*block, maxWords);
}

size_t LibraryWordsForFile(std::string_view name) {
  auto size = FileSize(name);
  if (!size) return 0;
  return std::min(static_cast<size_t>(*size) / 2 + 1, kLargestLibraryWords);
}

LibraryScreen ScreenEntry(const ScreenLibrary& lib, int i) {
  LibraryScreen e;
  if (i < 1 || i > lib.count) return e;
  const size_t base = static_cast<size_t>(kDirectoryWords) * static_cast<size_t>(i);
  e.start = lib.words[base];
  e.offset = lib.words[base + 1];
  e.cells = lib.words[base + 2];
  e.name = StoredName(lib, i);
  const long end = static_cast<long>(e.start) + e.cells;
  const bool inside = end <= static_cast<long>(lib.words.size());
  const bool onScreen = e.offset % 2 == 0 && e.offset < console::kCells * 2;
  e.drawable = inside && onScreen;
  // Offset 3840 is cell 1920, the start of row 25, so at most 80 cells are drawn from there.
  if (e.drawable) e.drawCells = std::min(e.cells, console::kCells - e.offset / 2);
  return e;
}

int FindScreen(std::string_view name, const ScreenLibrary& lib) {
  if (name.size() > static_cast<size_t>(kScreenNameLength)) return 0;
  for (int i = 1; i <= lib.count; ++i)
    if (StoredName(lib, i) == name) return i;
  return 0;
}

Result<void> ShowScreen(std::string_view name, const ScreenLibrary& lib) {
  // Only the wanted name is upper-cased, so an entry stored with lower-case letters is not found
  // this way.
  const std::string wanted = Upper(Trim(name));
  const int i = FindScreen(wanted, lib);
  if (i == 0) return Fail("the screen library has no screen " + wanted);
  const LibraryScreen e = ScreenEntry(lib, i);
  if (!e.drawable) return Fail("screen " + wanted + " of the screen library is damaged");
  console::MouseHide();
  console::CopyToScreen(std::span<const console::CellWord>(lib.words.data(), lib.words.size()), e.start, e.offset,
               e.drawCells, false);
  console::MouseShow();
  return {};
}

void SaveWholeScreen(WholeScreen& buffer) { console::CopyFromScreen(0, buffer, 0, console::kCells, false); }

void RestoreRows(int firstRow, int lastRow, const WholeScreen& buffer) {
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, console::kRows);
  if (firstRow > lastRow) return;
  // The buffer index counts cells, the screen offset bytes: rows 3 to 4 start at cell 160, byte
  // 320, and take 160 cells.
  console::CopyToScreen(buffer, (firstRow - 1) * console::kCols, (firstRow - 1) * console::kCols * 2,
               (lastRow - firstRow + 1) * console::kCols, false);
}

}  // namespace services
