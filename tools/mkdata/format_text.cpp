// The text module of mkdata: CR LF text files and criteria-form screen images.
#include "tools/mkdata/format_text.h"

#include "console/cp437.h"
#include "services/files.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/format_frm.h"
#include "tools/mkdata/vll_text.h"

namespace mkdata {
namespace {

// A row is 80 cells of two bytes each, so the offset of a row's first column is a multiple of 160.
constexpr int kRowBytes = 160;
constexpr int kCols = 80;

bool IsScreenSource(std::string_view text) {
  return text.starts_with("#") || text.starts_with("screen ");
}

}  // namespace

std::vector<uint8_t> CompileText(std::string_view text) {
  std::vector<uint8_t> out;
  const auto lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int ln = static_cast<int>(i + 1);
    for (char32_t cp : DecodeUtf8(lines[i], ln)) {
      // A stray CR or LF would end the line early in the output, and DumpText could not give this
      // source back.
      if (cp == U'\r' || cp == U'\n') throw Error(ln, "a carriage return inside a line");
      out.push_back(Cp437Of(cp, ln));
    }
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

std::string DumpText(std::span<const uint8_t> bytes) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t j = i;
    while (j < bytes.size() && bytes[j] != '\r' && bytes[j] != '\n') ++j;
    // Refuses a lone CR or LF and a last line without its CR LF. An empty file never gets here and
    // dumps as empty text.
    if (j + 1 >= bytes.size() || bytes[j] != '\r' || bytes[j + 1] != '\n')
      throw Error(0, "not a CR LF text file: byte " + std::to_string(j) +
                         " is not the end of a CR LF line");
    std::string_view line(reinterpret_cast<const char*>(bytes.data() + i), j - i);
    out += console::Cp437ToUtf8(line) + "\n";
    i = j + 2;
  }
  return out;
}

std::vector<uint8_t> CompileScr(std::string_view text) {
  if (!IsScreenSource(text)) return CompileText(text);
  const vll::Library lib = vll::ParseLibraryText(frm::ScreenText(text));
  if (lib.screens.empty()) throw Error(0, "no screen block: a criteria screen needs one");
  const vll::Screen& s = lib.screens.front();
  // Only the first screen is used. From 3,1 to 5,80 gives offset 320 and 240 cells and passes; a
  // start in column 2 of that row gives 322 and fails.
  if (s.offset % kRowBytes != 0 || s.cells.empty() || s.cells.size() % kCols != 0)
    throw Error(0, "the screen " + s.name + " must cover whole rows (columns 1 to 80)");
  std::vector<uint8_t> block;
  block.reserve(2 + 2 * s.cells.size());
  auto word = [&](unsigned w) {
    block.push_back(static_cast<uint8_t>(w & 0xFF));
    block.push_back(static_cast<uint8_t>(w >> 8));
  };
  word(static_cast<unsigned>(s.offset));
  for (uint16_t c : s.cells) word(c);
  return MakeImage(block);
}

std::string DumpScr(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes[0] != 0xFD) return DumpText(bytes);
  const Image image = SplitImage(bytes);
  std::vector<uint16_t> words;
  // Made unsigned again, since an attribute of 80 hex or more makes the word negative.
  for (int16_t w : services::WordsFromBytes(image.block)) words.push_back(static_cast<uint16_t>(w));
  // The rows above the picture plus its own may not pass 25: offset 3200 has 20 rows above it,
  // which leaves room for five.
  if (words.empty() || words[0] % kRowBytes != 0 || (words.size() - 1) % kCols != 0 ||
      words[0] / kRowBytes + (words.size() - 1) / kCols > 25)
    throw Error(0, "not a criteria screen image (whole rows of the 25-row screen)");
  vll::Library lib;
  vll::Screen s;
  s.name = "CRITERIA";
  s.offset = words[0];
  s.cells.assign(words.begin() + 1, words.end());
  lib.screens.push_back(s);
  std::string text = vll::FormatLibraryText(lib);
  // The text carries the offset and the cells only, so compiling it again tests that the header
  // and block hold nothing more.
  if (CompileScr(text) != std::vector<uint8_t>(bytes.begin(), bytes.end()))
    throw Error(0, "this screen image has bytes its text cannot give back");
  return text;
}

}  // namespace mkdata
