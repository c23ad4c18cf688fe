// The .VLL module of mkdata: screen libraries between their text source and their block.
#include <algorithm>
#include <set>

#include "console/cp437.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/formats.h"
#include "tools/mkdata/vll_text.h"

namespace mkdata::vll {
namespace {

constexpr int kCols = 80;
// A directory entry is the start word, the screen offset, the cell count and eight name words.
// Entry i (from 1) begins at word 11 * i; the first 11 words belong to the count, of which only
// word 0 is used.
constexpr int kEntryWords = 11;
constexpr int kNameWords = 8;
// The 94 printable ASCII characters without the space, because a space in a colour map marks a
// position outside the screen's run.
constexpr std::string_view kKeys =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

// ---- layout shared by building and reading ----------------------------------------------

int EntryCells(const Screen& s) {
  return s.storedCells ? *s.storedCells : static_cast<int>(s.cells.size());
}

// Start of each screen's cells: given, or right after the previous screen (the first one
// after the directory).
std::vector<int> Starts(const Library& lib) {
  std::vector<int> starts;
  long cursor = kEntryWords * (static_cast<long>(lib.screens.size()) + 1);
  for (const Screen& s : lib.screens) {
    long st = s.start ? *s.start : cursor;
    // A start must fit a 16-bit directory word; the cursor itself goes on from the unclamped
    // value.
    starts.push_back(static_cast<int>(std::min(st, 65535L)));
    cursor = st + EntryCells(s);
  }
  return starts;
}

// The block words the library needs, before an explicit size.
long RequiredWords(const Library& lib, const std::vector<int>& starts) {
  long need = lib.screens.empty() ? 0 : kEntryWords * (static_cast<long>(lib.screens.size()) + 1);
  for (size_t i = 0; i < lib.screens.size(); ++i)
    if (!lib.screens[i].storedCells)
      need = std::max(need, static_cast<long>(starts[i]) + static_cast<long>(lib.screens[i].cells.size()));
  // The map is ordered by index, so its last key is the highest word set.
  if (!lib.words.empty()) need = std::max(need, static_cast<long>(lib.words.rbegin()->first) + 1);
  if (lib.count) need = std::max(need, 1L);
  return need;
}

// The size used when the source gives none, at least 11 words even for an empty library. The
// reader compares against it to decide whether a size line is needed, so a change here alters what
// existing sources compile to.
long DefaultWords(const Library& lib, const std::vector<int>& starts) {
  return std::max(RequiredWords(lib, starts), static_cast<long>(kEntryWords));
}

// One character to a word, padded with zeros to eight. Explicit name words win over the name,
// which is then just a label.
std::vector<uint16_t> NameWordsOf(const Screen& s) {
  if (s.nameWords) return *s.nameWords;
  std::vector<uint16_t> w(kNameWords, 0);
  for (size_t k = 0; k < s.name.size() && k < kNameWords; ++k)
    w[k] = static_cast<unsigned char>(s.name[k]);
  return w;
}

// A name that a screen line can carry as it is.
bool PlainName(const std::vector<uint16_t>& w) {
  size_t len = 0;
  while (len < w.size() && w[len] != 0) ++len;
  if (len == 0) return false;
  for (size_t k = 0; k < w.size(); ++k) {
    if (k >= len) {
      if (w[k] != 0) return false;
    } else if (w[k] > 255 || w[k] == ' ') {
      return false;
    }
  }
  return true;
}

}  // namespace

// ---- building -----------------------------------------------------------------------------

std::vector<uint8_t> BuildLibraryBlock(const Library& lib) {
  const std::vector<int> starts = Starts(lib);
  const long need = RequiredWords(lib, starts);
  long size = lib.size ? *lib.size : DefaultWords(lib, starts);
  if (size < need)
    throw Error(0, "size " + std::to_string(size) + " is too small: the library needs " +
                       std::to_string(need) + " words");
  // The whole block, odd tail byte included, must fit a 16-bit length: 32767 words are 65534
  // bytes, and a tail byte makes exactly 65535.
  if (size * 2 + (lib.tailByte ? 1 : 0) > 65535)
    throw Error(0, "the library needs " + std::to_string(size) +
                       " words; a memory image holds at most 32767");
  std::vector<uint16_t> L(static_cast<size_t>(size), 0);
  // Who wrote each word, so that a collision can be told: -1 nobody, else an index into
  // the descriptions below (made only when needed).
  std::vector<int> owner(static_cast<size_t>(size), -1);
  // Screen 0 is 2 for its entry and 3 for its cells, screen 1 is 4 and 5. The parity therefore
  // tells entry from cells, and halving gives the screen back.
  enum : int { kWords = 0, kCount = 1, kEntry = 2 };  // kEntry + 2i: entry i, + 2i + 1: its cells
  auto describe = [&](int who) -> std::string {
    if (who == kWords) return "a \"words\" line";
    if (who == kCount) return "the screen count";
    const size_t i = static_cast<size_t>((who - kEntry) / 2);
    return ((who - kEntry) % 2 ? "the cells of screen " : "the directory entry of screen ") +
           std::to_string(i + 1) + " (" + lib.screens[i].name + ")";
  };
  // The one way into the block. Overlaps are allowed as long as both writers agree on the value,
  // because a library may share cells between screens; only a differing value is an error. The
  // first writer stays the owner named in the message.
  auto put = [&](long at, long value, int who) {
    if (at < 0 || at >= size)
      throw Error(0, describe(who) + ": word " + std::to_string(at) + " lies outside the block");
    if (value < 0 || value > 65535) throw Error(0, describe(who) + ": value out of range");
    int& o = owner[static_cast<size_t>(at)];
    if (o >= 0 && L[static_cast<size_t>(at)] != value)
      throw Error(0, describe(who) + " overlaps " + describe(o) + " at word " + std::to_string(at));
    L[static_cast<size_t>(at)] = static_cast<uint16_t>(value);
    if (o < 0) o = who;
  };
  for (const auto& [at, value] : lib.words) put(at, value, kWords);
  // An explicit count goes in as given, even if it disagrees with the number of screens. A block
  // of size 0 has no word to hold it.
  if (size > 0) put(0, lib.count ? (*lib.count & 0xFFFF) : static_cast<long>(lib.screens.size()), kCount);
  for (size_t i = 0; i < lib.screens.size(); ++i) {
    const Screen& s = lib.screens[i];
    const int who = kEntry + 2 * static_cast<int>(i);
    const long base = kEntryWords * static_cast<long>(i + 1);
    put(base, starts[i], who);
    put(base + 1, s.offset, who);
    put(base + 2, EntryCells(s), who);
    std::vector<uint16_t> nw = NameWordsOf(s);
    // Reads exactly eight name words, so an explicit nameWords must have that length; the parser
    // enforces it.
    for (int k = 0; k < kNameWords; ++k) put(base + 3 + k, nw[static_cast<size_t>(k)], who);
  }
  for (size_t i = 0; i < lib.screens.size(); ++i) {
    const Screen& s = lib.screens[i];
    // There are no cells to place for such an entry; the directory already carries its start and
    // count.
    if (s.storedCells) continue;
    const int who = kEntry + 2 * static_cast<int>(i) + 1;
    for (size_t k = 0; k < s.cells.size(); ++k) put(starts[i] + static_cast<long>(k), s.cells[k], who);
  }
  std::vector<uint8_t> block;
  block.reserve(L.size() * 2 + 1);
  for (uint16_t w : L) {
    block.push_back(static_cast<uint8_t>(w & 0xFF));
    block.push_back(static_cast<uint8_t>(w >> 8));
  }
  if (lib.tailByte) block.push_back(*lib.tailByte);
  return block;
}

// ---- reading a block --------------------------------------------------------------------

Library ReadLibraryBlock(std::span<const uint8_t> block) {
  Library lib;
  const size_t W = block.size() / 2;
  if (block.size() % 2) lib.tailByte = block.back();
  std::vector<uint16_t> L(W);
  for (size_t i = 0; i < W; ++i) L[i] = static_cast<uint16_t>(block[2 * i] | (block[2 * i + 1] << 8));
  // Marks the words accounted for by the count, the directory or a picture; what is left over and
  // not zero ends up in lib.words.
  std::vector<bool> covered(W, false);
  long entries = 0;
  if (W > 0) {
    covered[0] = true;
    // The count is taken as signed, so FFFF hex is -1 and gives no entries rather than 65535.
    const long n = static_cast<int16_t>(L[0]);
    // Whole entries that fit after the first 11 words: a block of 33 words has room for two, one
    // of 32 for only one. Below 22 words there is none, and the test also keeps the unsigned
    // subtraction from wrapping.
    const long fit = W >= 2 * kEntryWords ? static_cast<long>((W - kEntryWords) / kEntryWords) : 0;
    entries = std::clamp(n, 0L, fit);
    // The raw word is kept when it differs from the entries read, as the builder would otherwise
    // write the number of screens.
    if (entries != static_cast<long>(L[0])) lib.count = L[0];
  }
  long cursor = kEntryWords * (entries + 1);
  for (long i = 1; i <= entries; ++i) {
    const size_t base = static_cast<size_t>(kEntryWords * i);
    for (size_t k = 0; k < kEntryWords; ++k) covered[base + k] = true;
    Screen s;
    const int st = L[base], c = L[base + 2];
    s.offset = L[base + 1];
    std::vector<uint16_t> nw(L.begin() + static_cast<long>(base) + 3, L.begin() + static_cast<long>(base) + 11);
    if (PlainName(nw)) {
      for (uint16_t w : nw)
        if (w) s.name += static_cast<char>(w);
    } else {
      s.nameWords = nw;
      // A placeholder matching what the text shows for such a screen; the name words carry the
      // real content.
      s.name = "?";
    }
    // Only a start that differs from the running position is recorded, so an ordinary library
    // needs no start lines.
    if (st != cursor) s.start = st;
    // A count of zero or a run past the end of the block leaves only the stated count. Pictures
    // may overlap each other or the directory, and each screen then gets its own copy of the
    // shared cells.
    if (c > 0 && static_cast<size_t>(st) + static_cast<size_t>(c) <= W) {  // no cells: no picture
      s.cells.assign(L.begin() + st, L.begin() + st + c);
      for (int k = 0; k < c; ++k) covered[static_cast<size_t>(st + k)] = true;
    } else {
      s.storedCells = c;
    }
    // Advances by the stated count even when no picture was read, as Starts does through
    // EntryCells.
    cursor = static_cast<long>(st) + c;
    lib.screens.push_back(std::move(s));
  }
  // Zero words need no mention, since the builder fills the block with zeros first.
  for (size_t i = 0; i < W; ++i)
    if (!covered[i] && L[i] != 0) lib.words[static_cast<int>(i)] = L[i];
  // Must come last: the default size depends on the screens, starts, count and words gathered
  // above.
  if (static_cast<long>(W) != DefaultWords(lib, Starts(lib))) lib.size = static_cast<int>(W);
  return lib;
}

// ---- text out ---------------------------------------------------------------------------

namespace {

// A screen's cells as one unbroken stretch of positions, counted row by row, 80 to a row. It may
// begin and end in mid-row, and both the writer and the parser use it to map row and column to a
// cell index.
struct Run {
  long first = 0;  // first cell position (0-based, may lie past the screen)
  long count = 0;
  long FirstRow() const { return first / kCols; }
  // Counts the rows touched, not the cells divided by 80: ten cells from position 75 cover 75 to
  // 84 and so need two rows. An empty run has none.
  long Rows() const { return count == 0 ? 0 : (first + count - 1) / kCols - FirstRow() + 1; }
  bool Inside(long q) const { return q >= first && q < first + count; }
};

// Two bytes to a cell. An odd offset is rounded down here, so the exact value has to travel in
// Screen::offset.
Run RunOf(int offset, long cells) { return Run{offset / 2, cells}; }

}  // namespace

// Writes the optional header lines, then one palette for the whole file, then the screens. The
// palette must stand ahead of the screens because the parser looks each key up as it reads the
// colour rows.
std::string FormatLibraryText(const Library& lib) {
  std::string out = "# Screen library. Each screen: its picture, then its colours (keys below).\n";
  if (lib.segment || lib.offsetWord || lib.lengthWord)
    out += "image-header " + Hex(lib.segment, 4) + " " + Hex(lib.offsetWord, 4) +
           (lib.lengthWord ? " " + Hex(*lib.lengthWord, 4) : std::string()) + "\n";
  if (lib.count) out += "count " + std::to_string(*lib.count) + "\n";
  if (lib.size) out += "size " + std::to_string(*lib.size) + "\n";
  if (lib.tailByte) out += "tail-byte " + Hex(*lib.tailByte, 2) + "\n";
  // Runs of further words, 16 a line.
  for (auto it = lib.words.begin(); it != lib.words.end();) {
    int at = it->first;
    out += "words " + std::to_string(at);
    int n = 0;
    // A run stops at a gap in the indexes or after 16 words; the outer loop then begins a new line
    // with its own index.
    while (it != lib.words.end() && it->first == at + n && n < 16) {
      out += " " + Hex(it->second, 4);
      ++it;
      ++n;
    }
    out += "\n";
  }
  // One palette for the file: attributes in order of first use, as many as there are keys.
  std::map<uint8_t, char> key;
  std::vector<uint8_t> order;
  for (const Screen& s : lib.screens)
    for (uint16_t w : s.cells) {
      uint8_t a = static_cast<uint8_t>(w >> 8);
      // Once all 94 keys are taken, further attributes get none, and the screens using them fall
      // back to hex colours.
      if (!key.count(a) && key.size() < kKeys.size()) {
        const char k = kKeys[key.size()];
        key[a] = k;
        order.push_back(a);
      }
    }
  for (size_t i = 0; i < order.size(); i += 12) {
    out += "colours";
    for (size_t k = i; k < order.size() && k < i + 12; ++k)
      out += std::string(" ") + key[order[k]] + "=" + Hex(order[k], 2);
    out += "\n";
  }
  for (const Screen& s : lib.screens) {
    const long c = EntryCells(s);
    const Run run = RunOf(s.offset, c);
    out += "\nscreen " + (s.nameWords ? std::string("?") : console::Cp437ToUtf8(s.name));
    // Runs that lie on the screen by position, the rest (damaged ones) by raw numbers.
    if (s.offset % 2 == 0 && c >= 1 && run.first + c <= 25 * kCols) {
      long last = run.first + c - 1;
      out += " from " + std::to_string(run.first / kCols + 1) + "," + std::to_string(run.first % kCols + 1) +
             " to " + std::to_string(last / kCols + 1) + "," + std::to_string(last % kCols + 1) + "\n";
    } else {
      out += " offset " + std::to_string(s.offset) + " cells " + std::to_string(c) + "\n";
    }
    if (s.start) out += "start " + std::to_string(*s.start) + "\n";
    if (s.nameWords) {
      out += "name-words";
      for (uint16_t w : *s.nameWords) out += " " + Hex(w, 4);
      out += "\n";
    }
    // There is nothing to draw, but the count on the screen line still carries the directory's
    // value.
    if (s.storedCells || c == 0) {
      out += "no-picture\nend\n";
      continue;
    }
    auto cell = [&](long q) { return s.cells[static_cast<size_t>(q - run.first)]; };
    bool plainChars = true, keyed = true, uniform = true;
    for (uint16_t w : s.cells) {
      // A single zero character sends the whole screen out as hex words, which hold the attributes
      // too, so no colours follow.
      if ((w & 0xFF) == 0) plainChars = false;
      if (!key.count(static_cast<uint8_t>(w >> 8))) keyed = false;
      if ((w >> 8) != (s.cells.front() >> 8)) uniform = false;
    }
    // Prints whole 80-column rows for the run. The emitter must write the same width inside the
    // run as outside it, because the parser insists on full rows.
    auto rows = [&](const char* what, auto&& emit) {
      if (what) out += std::string(what) + "\n";
      for (long r = 0; r < run.Rows(); ++r) {
        out += "|";
        for (long k = 0; k < kCols; ++k) {
          long q = (run.FirstRow() + r) * kCols + k;
          emit(run.Inside(q), q);
        }
        out += "|\n";
      }
    };
    if (!plainChars) {
      rows("cells hex", [&](bool in, long q) { out += in ? Hex(cell(q), 4) : "    "; });
      out += "end\n";
      continue;
    }
    rows(nullptr, [&](bool in, long q) {
      if (in) console::AppendUtf8(out, console::Cp437ToUnicode(static_cast<uint8_t>(cell(q) & 0xFF)));
      else out += ' ';
    });
    // The shortest form that loses nothing: one key for the whole screen, a map of keys, or hex
    // attributes if some attribute has no key.
    if (keyed && uniform && !s.cells.empty()) {
      out += std::string("colour ") + key[static_cast<uint8_t>(s.cells.front() >> 8)] + "\n";
    } else if (keyed) {
      rows("colours", [&](bool in, long q) { out += in ? key[static_cast<uint8_t>(cell(q) >> 8)] : ' '; });
    } else {
      rows("colours hex", [&](bool in, long q) { out += in ? Hex(cell(q) >> 8, 2) : "  "; });
    }
    out += "end\n";
  }
  return out;
}

// ---- text in ----------------------------------------------------------------------------

namespace {

// A one-pass reader for library text. next_ is the line to be read next, and each method leaves it
// just behind what it has consumed, so errors can name the right line. Colour keys must be
// declared before the screen that uses them and hold for the rest of the file.
class Parser {
 public:
  explicit Parser(std::string_view text) : lines_(SplitLines(text)) {}

  Library Parse() {
    while (next_ < lines_.size()) {
      const int ln = LineNo();
      std::string line = lines_[next_++];
      auto w = SplitWords(line);
      // Only a "#" in the first column makes a comment. The empty test comes first, so line[0]
      // exists.
      if (w.empty() || line[0] == '#') continue;
      const std::string& kw = w[0];
      if (kw == "colours" || kw == "colors") {
        if (w.size() < 2) throw Error(ln, "\"colours\" at the top level declares keys: colours a=1F b=30");
        for (size_t i = 1; i < w.size(); ++i) Declare(w[i], ln);
      } else if (kw == "count") {
        Need(w, 2, ln);
        // Negative and unsigned spellings of the word are both accepted: -1 is stored as 65535.
        lib_.count = static_cast<int>(ParseNumber(w[1], ln, -32768, 65535) & 0xFFFF);
      } else if (kw == "size") {
        Need(w, 2, ln);
        lib_.size = static_cast<int>(ParseNumber(w[1], ln, 0, 32767));
      } else if (kw == "tail-byte") {
        Need(w, 2, ln);
        lib_.tailByte = static_cast<uint8_t>(ParseHex(w[1], ln, 0, 255));
      } else if (kw == "image-header") {
        if (w.size() != 3 && w.size() != 4) throw Error(ln, "image-header SEGMENT OFFSET [LENGTH], in hex");
        lib_.segment = static_cast<uint16_t>(ParseHex(w[1], ln, 0, 65535));
        lib_.offsetWord = static_cast<uint16_t>(ParseHex(w[2], ln, 0, 65535));
        if (w.size() == 4) lib_.lengthWord = static_cast<uint16_t>(ParseHex(w[3], ln, 0, 65535));
      } else if (kw == "words") {
        if (w.size() < 3) throw Error(ln, "words needs an index and at least one hex word");
        // Word 32766 is the last one of the largest block, 32767 words. An index given twice keeps
        // its later value.
        long at = ParseNumber(w[1], ln, 0, 32766);
        for (size_t i = 2; i < w.size(); ++i, ++at) {
          if (at > 32766) throw Error(ln, "words run past the largest block");
          lib_.words[static_cast<int>(at)] = static_cast<uint16_t>(ParseHex(w[i], ln, 0, 65535));
        }
      } else if (kw == "screen") {
        ParseScreen(w, ln);
      } else {
        throw Error(ln, "unknown line \"" + kw + "\" (expected screen, colours, or a comment)");
      }
    }
    return lib_;
  }

 private:
  int LineNo() const { return static_cast<int>(next_) + 1; }

  static void Need(const std::vector<std::string>& w, size_t n, int ln) {
    if (w.size() != n) throw Error(ln, "\"" + w[0] + "\" takes " + std::to_string(n - 1) + " value(s)");
  }

  void Declare(const std::string& pair, int ln) {
    auto cps = DecodeUtf8(pair, ln);
    // Keys run from 33 to 126, so the key and the "=" are one byte each and the attribute starts
    // at byte 2 of the pair.
    if (cps.size() < 3 || cps[1] != U'=' || cps[0] > 126 || cps[0] < 33)
      throw Error(ln, "a colour key is one character, \"=\" and a hex attribute: a=1F (got \"" + pair + "\")");
    uint8_t attr = static_cast<uint8_t>(ParseHex(pair.substr(2), ln, 0, 255));
    char k = static_cast<char>(cps[0]);
    auto it = palette_.find(k);
    // Repeating a declaration with the same attribute is harmless, but a different one is refused,
    // since it would change the meaning of the key midway.
    if (it != palette_.end() && it->second != attr)
      throw Error(ln, std::string("the colour key ") + k + " is already " + Hex(it->second, 2));
    palette_[k] = attr;
  }

  // The next line, skipping blank lines and comments.
  std::string NextStatement(const char* what) {
    while (next_ < lines_.size()) {
      const std::string& l = lines_[next_];
      if (SplitWords(l).empty() || l[0] == '#') { ++next_; continue; }
      return l;
    }
    throw Error(LineNo(), std::string("the file ends where ") + what + " was expected");
  }

  // The cells between the bars of one row line.
  std::vector<char32_t> RowLine(const char* what) {
    const int ln = LineNo();
    if (next_ >= lines_.size()) throw Error(ln, std::string("the file ends inside the ") + what);
    std::string l = lines_[next_++];
    while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.pop_back();
    if (l.size() < 2 || l.front() != '|' || l.back() != '|')
      throw Error(ln, std::string("a row of the ") + what + " is written between two bars: |...|");
    auto cps = DecodeUtf8(std::string_view(l).substr(1, l.size() - 2), ln);
    return cps;
  }

  // The width counts decoded characters, not bytes, so a row of box-drawing characters still
  // measures 80.
  void RowWidth(const std::vector<char32_t>& cps, size_t width, const char* what, int ln) {
    if (cps.size() != width)
      throw Error(ln, std::string("a row of the ") + what + " has " + std::to_string(cps.size()) +
                          " characters between the bars; it needs " + std::to_string(width));
  }

  static long HexAt(const std::vector<char32_t>& cps, size_t at, int digits, int ln) {
    std::string s;
    for (int i = 0; i < digits; ++i) {
      char32_t c = cps[at + static_cast<size_t>(i)];
      // Checked before the cast, which would otherwise cut a wide character down to some other
      // byte.
      if (c > 127) throw Error(ln, "a hex row holds hex digits only");
      s += static_cast<char>(c);
    }
    // The limit follows the digit count: 255 for two digits, 65535 for four.
    return ParseHex(s, ln, 0, (1L << (4 * digits)) - 1);
  }

  // Reads from the screen line to its "end". Characters and attributes are gathered in two arrays,
  // one element per cell of the run, and joined at the end, as the picture and its colours come in
  // separate blocks.
  void ParseScreen(const std::vector<std::string>& w, int ln) {
    Screen s;
    if (w.size() < 2) throw Error(ln, "screen needs a name");
    const std::string nameToken = w[1];
    long cells = 0;
    if (w.size() == 6 && w[2] == "from" && w[4] == "to") {
      auto pos = [&](const std::string& rc) {
        size_t comma = rc.find(',');
        if (comma == std::string::npos) throw Error(ln, "a position is ROW,COLUMN (got \"" + rc + "\")");
        long r = ParseNumber(rc.substr(0, comma), ln, 1, 409);
        long c = ParseNumber(rc.substr(comma + 1), ln, 1, kCols);
        // Positions count from 0: "from 3,1 to 5,80" gives 160 and 399, hence offset 320 and 240
        // cells.
        return (r - 1) * kCols + (c - 1);
      };
      long p1 = pos(w[3]), p2 = pos(w[5]);
      if (p2 < p1) throw Error(ln, "the screen ends before it starts");
      if (p1 * 2 > 65535) throw Error(ln, "the screen starts too far down");
      s.offset = static_cast<int>(p1 * 2);
      cells = p2 - p1 + 1;
    } else if (w.size() == 6 && w[2] == "offset" && w[4] == "cells") {
      s.offset = static_cast<int>(ParseNumber(w[3], ln, 0, 65535));
      cells = ParseNumber(w[5], ln, 0, 65535);
    } else {
      throw Error(ln, "expected: screen NAME from ROW,COL to ROW,COL");
    }
    if (cells > 65535) throw Error(ln, "a screen has at most 65535 cells");
    const Run run = RunOf(s.offset, cells);
    bool picture = false, done = false;
    std::vector<uint8_t> chars(static_cast<size_t>(cells), ' ');
    std::vector<uint8_t> attrs(static_cast<size_t>(cells), 0);
    // Reads one line for each row the run touches and hands over only the positions inside it: k
    // is the column, i the cell index. Text outside the run is ignored, though it still counts
    // towards the width.
    auto readRows = [&](const char* what, size_t width, auto&& take) {
      for (long r = 0; r < run.Rows(); ++r) {
        // Taken before RowLine moves on, so that errors name the row itself.
        const int rl = LineNo();
        auto cps = RowLine(what);
        RowWidth(cps, width, what, rl);
        for (long k = 0; k < kCols; ++k) {
          long q = (run.FirstRow() + r) * kCols + k;
          if (run.Inside(q)) take(cps, static_cast<size_t>(k), static_cast<size_t>(q - run.first), rl);
        }
      }
    };
    while (!done) {
      std::string line = NextStatement("the rest of the screen (end)");
      const int sl = LineNo();
      if (!line.empty() && line[0] == '|') {
        if (picture) throw Error(sl, "a second picture; the colours come after the picture");
        readRows("picture", kCols, [&](auto& cps, size_t k, size_t i, int rl) { chars[i] = Cp437Of(cps[k], rl); });
        picture = true;
        // The colours must follow the picture directly; no other statement may stand between them.
        ParseColours(attrs, readRows);
        continue;
      }
      // Consumed only here, because a picture row has to stay in place for readRows.
      ++next_;
      auto v = SplitWords(line);
      if (v[0] == "start") {
        Need(v, 2, sl);
        s.start = static_cast<int>(ParseNumber(v[1], sl, 0, 65535));
      } else if (v[0] == "name-words") {
        Need(v, 9, sl);
        std::vector<uint16_t> nw;
        for (size_t i = 1; i < v.size(); ++i) nw.push_back(static_cast<uint16_t>(ParseHex(v[i], sl, 0, 65535)));
        s.nameWords = nw;
      } else if (v[0] == "no-picture") {
        s.storedCells = static_cast<int>(cells);
        picture = true;
      } else if (v == std::vector<std::string>{"cells", "hex"}) {
        std::vector<uint16_t> words(static_cast<size_t>(cells));
        readRows("cells", kCols * 4, [&](auto& cps, size_t k, size_t i, int rl) {
          words[i] = static_cast<uint16_t>(HexAt(cps, k * 4, 4, rl));
        });
        for (size_t i = 0; i < words.size(); ++i) {
          chars[i] = static_cast<uint8_t>(words[i] & 0xFF);
          attrs[i] = static_cast<uint8_t>(words[i] >> 8);
        }
        picture = true;
      } else if (v[0] == "end") {
        done = true;
      } else {
        throw Error(sl, "unexpected \"" + v[0] + "\" in a screen");
      }
    }
    // A screen of zero cells may go without a picture.
    if (!picture && cells > 0) throw Error(ln, "the screen has no picture");
    if (s.nameWords) {
      s.name = nameToken;
    } else {
      // The name is measured after conversion to code page 437, so an accented letter counts as
      // one of the eight characters.
      for (char32_t cp : DecodeUtf8(nameToken, ln)) s.name += static_cast<char>(Cp437Of(cp, ln));
      if (s.name.size() > static_cast<size_t>(kNameWords))
        throw Error(ln, "the screen name \"" + nameToken + "\" is longer than 8 characters");
    }
    if (!s.storedCells) {
      s.cells.resize(static_cast<size_t>(cells));
      // The attribute is the high byte of the cell word: "A" (41 hex) with attribute 1F gives
      // 1F41.
      for (size_t i = 0; i < s.cells.size(); ++i)
        s.cells[i] = static_cast<uint16_t>(chars[i] | (attrs[i] << 8));
    }
    lib_.screens.push_back(std::move(s));
  }

  template <class ReadRows>
  void ParseColours(std::vector<uint8_t>& attrs, ReadRows& readRows) {
    std::string line = NextStatement("the colours of the screen");
    const int cl = LineNo();
    auto v = SplitWords(line);
    ++next_;
    if (v.size() == 2 && v[0] == "colour") {
      auto cps = DecodeUtf8(v[1], cl);
      if (cps.size() != 1) throw Error(cl, "colour takes one key");
      uint8_t a = Lookup(cps[0], cl);
      std::fill(attrs.begin(), attrs.end(), a);
    } else if (v.size() == 1 && (v[0] == "colours" || v[0] == "colors")) {
      readRows("colours", kCols, [&](auto& cps, size_t k, size_t i, int rl) { attrs[i] = Lookup(cps[k], rl); });
    } else if (v.size() == 2 && (v[0] == "colours" || v[0] == "colors") && v[1] == "hex") {
      readRows("colours", kCols * 2, [&](auto& cps, size_t k, size_t i, int rl) {
        attrs[i] = static_cast<uint8_t>(HexAt(cps, k * 2, 2, rl));
      });
    } else {
      throw Error(cl, "after the picture come its colours: \"colours\" and a map, or \"colour KEY\"");
    }
  }

  // Characters from 128 up are turned away before the narrowing cast. A space can't be declared as
  // a key, so a blank inside the run of a colour map is an error, not a default colour.
  uint8_t Lookup(char32_t k, int ln) {
    auto it = k < 128 ? palette_.find(static_cast<char>(k)) : palette_.end();
    if (it == palette_.end()) {
      std::string s;
      console::AppendUtf8(s, k);
      throw Error(ln, "the colour key \"" + s + "\" is not declared (colours " + s + "=HH)");
    }
    return it->second;
  }

  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::map<char, uint8_t> palette_;
  Library lib_;
};

}  // namespace

Library ParseLibraryText(std::string_view text) { return Parser(text).Parse(); }

std::vector<uint8_t> CompileLibrary(std::string_view text) {
  Library lib = ParseLibraryText(text);
  Image image;
  image.block = BuildLibraryBlock(lib);
  image.segment = lib.segment;
  image.offset = lib.offsetWord;
  // The cast loses nothing, as BuildLibraryBlock refuses blocks above 65535 bytes.
  image.length = lib.lengthWord ? *lib.lengthWord : static_cast<uint16_t>(image.block.size());
  return MakeImage(image);
}

std::string DumpLibrary(std::span<const uint8_t> imageBytes) {
  Image image = SplitImage(imageBytes);
  Library lib = ReadLibraryBlock(image.block);
  lib.segment = image.segment;
  lib.offsetWord = image.offset;
  // Kept only when the header disagrees with the block, since CompileLibrary fills in the block's
  // size by itself.
  if (image.length != image.block.size()) lib.lengthWord = image.length;
  std::string text = FormatLibraryText(lib);
  // The text must give back every byte; a dump that would not is a fault of ours.
  if (CompileLibrary(text) != std::vector<uint8_t>(imageBytes.begin(), imageBytes.end()))
    throw Error(0, "internal fault: the dump of this library would not compile to the same bytes");
  return text;
}

}  // namespace mkdata::vll

namespace mkdata {
std::vector<uint8_t> CompileVll(std::string_view text) { return vll::CompileLibrary(text); }
std::string DumpVll(std::span<const uint8_t> bytes) { return vll::DumpLibrary(bytes); }
}  // namespace mkdata
