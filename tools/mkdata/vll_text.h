#pragma once
// Screen libraries (.VLL) as text, and the text back as a library block.
//
// The source text, in UTF-8 (every character one of code page 437):
//
//   # a comment (a line beginning with #, outside a screen)
//   colours a=1F b=30 c=1E          keys for colour maps: one character = one attribute (hex)
//
//   screen BANNERAP from 1,1 to 25,80
//   |<80 characters of row 1>|      the picture, one line per screen row, between bars
//   ...
//   colours
//   |<80 keys of row 1>|            the colour of each cell, same shape as the picture
//   ...
//   end
//
// The run of cells goes from the first position to the last in screen order (rows 1-25,
// columns 1-80); the picture shows the whole rows it touches, and the positions of those
// rows that lie outside the run are ignored (a dump writes blanks there). Instead of a
// colour map a screen may say `colour a` (every cell key a), or give `colours hex` with
// two hex digits per cell. A name is 1-8 characters without blanks.
//
// Dumps of libraries not made by this compiler use some further forms so that every byte
// comes back: `screen NAME offset O cells C` (any byte offset and count), `start S` (where
// the cells lie in the block), `name-words W1 .. W8` (the raw name words, hex), `cells hex`
// instead of picture and colours (four hex digits a cell, for characters a text cannot
// carry), `no-picture` (an entry whose cells lie outside the block), and at the top level
// `count N` (the stored number of screens), `size W` (block words), `words AT W...` (hex
// words not covered by any screen), `tail-byte HH` and `image-header SEG OFF LEN`.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mkdata::vll {

struct Screen {
  std::string name;                      // code page 437, up to 8 characters
  int offset = 0;                        // o: byte offset into the screen
  std::vector<uint16_t> cells;           // the cell words (character | attribute << 8)
  std::optional<int> start;              // s; placed after the previous screen when unset
  std::optional<std::vector<uint16_t>> nameWords;  // the 8 raw name words, overriding name
  std::optional<int> storedCells;        // c for an entry without picture (no-picture)
};

struct Library {
  std::vector<Screen> screens;
  std::optional<int> count;              // L(0) when it is not the number of screens
  std::optional<int> size;               // words in the block, when more than needed
  std::map<int, uint16_t> words;         // further words by index
  std::optional<uint8_t> tailByte;       // an odd last byte of the block
  uint16_t segment = 0, offsetWord = 0;  // the image header's segment and offset words
  std::optional<uint16_t> lengthWord;    // the header's length word, when not the real one
};

// Parses the source text; throws mkdata::Error with the line number.
Library ParseLibraryText(std::string_view text);
// The text of a library; ParseLibraryText of it gives back the same library block.
std::string FormatLibraryText(const Library& library);

// The block's bytes; throws mkdata::Error when screens collide or do not fit.
std::vector<uint8_t> BuildLibraryBlock(const Library& library);
// A library block read back (exactly, whatever it holds).
Library ReadLibraryBlock(std::span<const uint8_t> block);

// Whole files: the memory image of a source text, and the source text of a memory image.
std::vector<uint8_t> CompileLibrary(std::string_view text);
std::string DumpLibrary(std::span<const uint8_t> imageBytes);

}  // namespace mkdata::vll
