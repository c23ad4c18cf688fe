// Form definitions and record files as text (see format_frm.h).
#include "tools/mkdata/format_frm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

#include "console/cp437.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/vll_text.h"
#include "services/text.h"

namespace mkdata {
namespace {

constexpr int kMaxWords = 65535 / 2;
constexpr std::array<const char*, 17> kTypeNames = {
    "",      "text",     "upper",    "integer",     "single", "double",   "date",
    "phone", "ssn",      "zip",      "money",       "lookvalue", "lookdisplay", "choice",
    "twovalue", "dayfirst", "digits"};

int TypeNumber(const std::string& name, int line) {
  for (int t = 1; t <= 16; ++t)
    if (name == kTypeNames[t]) return t;
  long n = ParseNumber(name, line, -32768, 32767);
  return static_cast<int>(n);
}

void PutName(std::vector<int16_t>& w, size_t at, const std::string& name, int line) {
  if (name.size() > 8) throw Error(line, "the name \"" + name + "\" is longer than 8 characters");
  std::string t = name == "-" ? "" : name;
  t.resize(8, ' ');
  for (int i = 0; i < 8; i += 2)
    w[at + i / 2] = static_cast<int16_t>(static_cast<uint8_t>(t[i]) | (static_cast<uint8_t>(t[i + 1]) << 8));
}

std::string GetName(const std::vector<int16_t>& w, size_t at) {
  std::string s;
  for (int i = 0; i < 8; ++i) {
    uint16_t x = static_cast<uint16_t>(w[at + i / 2]);
    s += static_cast<char>(i % 2 == 0 ? (x & 0xFF) : (x >> 8));
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool PlainName(const std::string& s) {
  for (char c : s)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// Lines that belong to the form library: top-level colour declarations and screen blocks.
bool IsLibraryLine(const std::vector<std::string>& w) {
  return !w.empty() && (w[0] == "colours" || w[0] == "colors");
}

struct Parsed {
  std::vector<int16_t> words;
  std::optional<uint8_t> tail;
  uint16_t segment = 0, offset = 0;
  std::optional<uint16_t> length;
};

// A "field" line as read, before its words are laid into the block.
struct FieldLine {
  int n, line;
  std::vector<std::string> w;
};

// The lines of a form source, sorted by kind: the header lines go into p, the rest out.
struct FormLines {
  std::optional<int> length;
  std::optional<int> blockWords;
  std::map<int, int16_t> overrides;
  std::vector<FieldLine> fields;
};

// Skips a screen block from its first line; i ends on its "end" line.
void SkipScreen(const std::vector<std::string>& lines, size_t& i, int ln) {
  while (++i < lines.size()) {
    auto e = SplitWords(lines[i]);
    if (!e.empty() && e[0] == "end" && lines[i][0] != '|') return;
  }
  throw Error(ln, "the screen has no \"end\"");
}

FormLines ReadFormLines(std::string_view text, Parsed& p) {
  const auto lines = SplitLines(text);
  FormLines f;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int ln = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    auto w = SplitWords(line);
    if (w.empty() || line[0] == '#' || IsLibraryLine(w)) continue;
    if (w[0] == "screen") {
      SkipScreen(lines, i, ln);
    } else if (w[0] == "form") {
      if (w.size() != 3 || w[1] != "length") throw Error(ln, "form length L");
      f.length = static_cast<int>(ParseNumber(w[2], ln, -32768, 32767));
    } else if (w[0] == "field") {
      if (w.size() < 6) throw Error(ln, "field NO NAME ROW,FIRST-LAST WIDTH TYPE [options]");
      int n = static_cast<int>(ParseNumber(w[1], ln, 1, 1000));
      if (n != static_cast<int>(f.fields.size()) + 1)
        throw Error(ln, "fields are numbered 1, 2, 3 ... in order; expected " +
                            std::to_string(f.fields.size() + 1));
      f.fields.push_back({n, ln, w});
    } else if (w[0] == "word") {
      if (w.size() != 3) throw Error(ln, "word INDEX VALUE");
      int at = static_cast<int>(ParseNumber(w[1], ln, 0, kMaxWords - 1));
      f.overrides[at] = static_cast<int16_t>(ParseNumber(w[2], ln, -32768, 65535));
    } else if (w[0] == "frm-words") {
      if (w.size() != 2) throw Error(ln, "frm-words N");
      f.blockWords = static_cast<int>(ParseNumber(w[1], ln, 0, kMaxWords));
    } else if (w[0] == "frm-tail") {
      if (w.size() != 2) throw Error(ln, "frm-tail HH");
      p.tail = static_cast<uint8_t>(ParseHex(w[1], ln, 0, 255));
    } else if (w[0] == "frm-header") {
      if (w.size() != 4) throw Error(ln, "frm-header SEGMENT OFFSET LENGTH, in hex");
      p.segment = static_cast<uint16_t>(ParseHex(w[1], ln, 0, 65535));
      p.offset = static_cast<uint16_t>(ParseHex(w[2], ln, 0, 65535));
      p.length = static_cast<uint16_t>(ParseHex(w[3], ln, 0, 65535));
    } else {
      throw Error(ln, "unknown line \"" + w[0] + "\" (expected form, field, screen or colours)");
    }
  }
  return f;
}

// Lays one field line into its 20 words of the block; returns the field's width.
int PutField(std::vector<int16_t>& words, const FieldLine& f) {
  const auto& w = f.w;
  const size_t b = 20 * static_cast<size_t>(f.n);
  PutName(words, b + 12, w[2], f.line);
  int row, first, last;
  char c1, c2;
  if (std::sscanf(w[3].c_str(), "%d%c%d%c%d", &row, &c1, &first, &c2, &last) != 5 || c1 != ',' ||
      c2 != '-')
    throw Error(f.line, "the place is ROW,FIRST-LAST (got \"" + w[3] + "\")");
  words[b + 1] = static_cast<int16_t>(row);
  words[b + 2] = static_cast<int16_t>(first);
  words[b + 3] = static_cast<int16_t>(last);
  words[b + 4] = static_cast<int16_t>(ParseNumber(w[4], f.line, -32768, 32767));
  words[b + 5] = static_cast<int16_t>(TypeNumber(w[5], f.line));
  for (size_t k = 6; k < w.size(); ++k) {
    const std::string& o = w[k];
    auto need = [&](size_t more) {
      if (k + more >= w.size())
        throw Error(f.line, "\"" + o + "\" needs " + std::to_string(more) + " value(s)");
    };
    if (o == "dec") {
      need(1);
      words[b + 16] = static_cast<int16_t>(ParseNumber(w[++k], f.line, -32768, 32767));
    } else if (o == "index") {
      words[b + 11] = 1;
    } else if (o == "protected") {
      words[b + 18] = 1;
    } else if (o == "look") {
      need(2);
      PutName(words, b + 6, w[k + 1], f.line);
      words[b + 10] = static_cast<int16_t>(ParseNumber(w[k + 2], f.line, -32768, 32767));
      k += 2;
    } else if (o == "values") {
      need(1);
      const std::string& v = w[++k];
      if (v.size() != 2) throw Error(f.line, "values takes the two characters together: values YN");
      words[b + 6] = static_cast<uint8_t>(v[0]);
      words[b + 7] = static_cast<uint8_t>(v[1]);
    } else {
      throw Error(f.line, "unknown option \"" + o + "\"");
    }
  }
  return words[b + 4];
}

Parsed ParseForm(std::string_view text) {
  Parsed p;
  const FormLines f = ReadFormLines(text, p);
  if (!f.length && f.overrides.find(1) == f.overrides.end())
    throw Error(0, "no \"form length\" line");
  const int n = static_cast<int>(f.fields.size());
  const int size = f.blockWords.value_or(20 * n + 20);
  if (20 * n + 20 > size && n > 0) throw Error(0, "frm-words is too small for the fields");
  p.words.assign(size, 0);
  if (size > 0) p.words[0] = static_cast<int16_t>(n);
  if (size > 1 && f.length) p.words[1] = static_cast<int16_t>(*f.length);
  int used = 1;
  for (const auto& field : f.fields) used += PutField(p.words, field);
  for (const auto& [at, v] : f.overrides) {
    if (at >= size) throw Error(0, "word " + std::to_string(at) + " lies past the block");
    p.words[at] = v;
  }
  if (n > 0 && !f.overrides.count(1) && f.length && used > *f.length)
    throw Error(0, "the field widths add up to " + std::to_string(used) +
                       " bytes with the status byte, more than the record length " +
                       std::to_string(*f.length));
  return p;
}

std::vector<uint8_t> ImageOf(const Parsed& p) {
  std::vector<uint8_t> block;
  for (int16_t x : p.words) {
    block.push_back(static_cast<uint8_t>(x & 0xFF));
    block.push_back(static_cast<uint8_t>((static_cast<uint16_t>(x) >> 8) & 0xFF));
  }
  if (p.tail) block.push_back(*p.tail);
  if (block.size() > 65535) throw Error(0, "the form is larger than a memory image holds");
  Image im;
  im.segment = p.segment;
  im.offset = p.offset;
  im.length = p.length.value_or(static_cast<uint16_t>(block.size()));
  im.block = std::move(block);
  return MakeImage(im);
}

std::string FieldLineText(const std::vector<int16_t>& w, int f) {
  const size_t b = 20 * static_cast<size_t>(f);
  auto W = [&](int k) { return static_cast<int>(w[b + k]); };
  std::string name = GetName(w, b + 12);
  if (name.empty() || !PlainName(name)) name = "-";
  char place[48];
  std::snprintf(place, sizeof place, "%d,%d-%d", W(1), W(2), W(3));
  const int type = W(5);
  std::string typeName = type >= 1 && type <= 16 ? kTypeNames[type] : std::to_string(type);
  char head[128];
  std::snprintf(head, sizeof head, "field %3d %-8s %-10s %5d %-11s", f, name.c_str(), place, W(4),
                typeName.c_str());
  std::string out = head;
  if (W(16)) out += " dec " + std::to_string(W(16));
  if (type == 11 || type == 12 || type == 13) {
    std::string look = GetName(w, b + 6);
    if (!look.empty() && PlainName(look)) out += " look " + look + " " + std::to_string(W(10));
  }
  if (type == 14 && W(6) > ' ' && W(6) <= '~' && W(7) > ' ' && W(7) <= '~')
    out += std::string(" values ") + static_cast<char>(W(6)) + static_cast<char>(W(7));
  if (W(11)) out += " index";
  if (W(18)) out += " protected";
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

std::string FieldTable(const Image& im) {
  std::vector<int16_t> w(im.block.size() / 2);
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<int16_t>(im.block[2 * i] | (im.block[2 * i + 1] << 8));
  const int size = static_cast<int>(w.size());
  const int length = size > 1 ? w[1] : 0;
  // Field lines for the fields the block holds whole; every word they do not give as "word".
  int n = size > 0 ? w[0] : 0;
  if (n < 0 || 20 * n + 20 > size) n = 0;
  auto build = [&](int fields) {
    std::string s = "form length " + std::to_string(length) + "\n";
    if (fields > 0) s += "#     no name     at         width type        options\n";
    for (int f = 1; f <= fields; ++f) s += FieldLineText(w, f);
    if (size != 20 * fields + 20) s += "frm-words " + std::to_string(size) + "\n";
    return s;
  };
  std::string out;
  Parsed p;
  try {
    out = build(n);
    p = ParseForm(out);
  } catch (const Error&) {
    out = build(0);  // field lines that cannot stand (widths past the length): words only
    p = ParseForm(out);
  }
  for (int i = 0; i < size; ++i)
    if (p.words[i] != w[i]) out += "word " + std::to_string(i) + " " + std::to_string(w[i]) + "\n";
  if (im.block.size() % 2) out += "frm-tail " + Hex(im.block.back(), 2) + "\n";
  if (im.segment || im.offset || im.length != im.block.size())
    out += "frm-header " + Hex(im.segment, 4) + " " + Hex(im.offset, 4) + " " + Hex(im.length, 4) + "\n";
  return out;
}

}  // namespace

std::vector<uint8_t> CompileFrm(std::string_view text) { return ImageOf(ParseForm(text)); }

std::string DumpFrm(std::span<const uint8_t> bytes) {
  Image im = SplitImage(bytes);
  std::string text = "# Form definition: the field table (the form's screens are in its form library).\n" +
                     FieldTable(im);
  if (CompileFrm(text) != std::vector<uint8_t>(bytes.begin(), bytes.end()))
    throw Error(0, "internal: the dump does not compile back to the same bytes");
  return text;
}

// ---- record files ---------------------------------------------------------------------

namespace {

// The record length a dump shows: the smallest that divides the file and gives every record
// a status byte (blank or "!"); else the whole file as one record.
size_t GuessLength(std::span<const uint8_t> b) {
  for (size_t len = 2; len < b.size(); ++len) {
    if (b.size() % len) continue;
    bool ok = true;
    for (size_t i = 0; ok && i < b.size(); i += len) ok = b[i] == ' ' || b[i] == '!';
    if (ok) return len;
  }
  return std::max<size_t>(b.size(), 1);
}

}  // namespace

std::vector<uint8_t> CompileDat(std::string_view text) {
  const auto lines = SplitLines(text);
  std::optional<long> length;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int ln = static_cast<int>(i) + 1;
    auto w = SplitWords(lines[i]);
    if (w.empty() || lines[i][0] == '#') continue;
    if (w[0] == "length") {
      if (w.size() != 2) throw Error(ln, "length L");
      length = ParseNumber(w[1], ln, 1, 32767);
    } else if (w[0] == "record" || w[0] == "tail") {
      if (!length) throw Error(ln, "\"length\" comes before the records");
      auto bytes = UnquoteBytes(lines[i], ln);
      if (w[0] == "record" && static_cast<long>(bytes.size()) != *length)
        throw Error(ln, "the record has " + std::to_string(bytes.size()) + " bytes; the length is " +
                            std::to_string(*length));
      out.insert(out.end(), bytes.begin(), bytes.end());
    } else {
      throw Error(ln, "unknown line \"" + w[0] + "\" (expected length, record or tail)");
    }
  }
  if (!length) throw Error(0, "no \"length\" line");
  return out;
}

std::string DumpDat(std::span<const uint8_t> bytes) {
  const size_t len = GuessLength(bytes);
  std::string out = "# Record file: one line per record of " + std::to_string(len) +
                    " bytes, the status byte first.\nlength " + std::to_string(len) + "\n";
  size_t i = 0;
  for (; i + len <= bytes.size(); i += len) out += "record " + QuoteBytes(bytes.subspan(i, len)) + "\n";
  if (i < bytes.size()) out += "tail " + QuoteBytes(bytes.subspan(i)) + "\n";
  return out;
}

// ---- form sources with their screens --------------------------------------------------

namespace frm {

std::string ScreenText(std::string_view formSource) {
  const auto lines = SplitLines(formSource);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto w = SplitWords(lines[i]);
    if (w.empty() || lines[i][0] == '#') continue;
    if (IsLibraryLine(w)) {
      out += lines[i] + "\n";
    } else if (w[0] == "screen") {
      for (; i < lines.size(); ++i) {
        out += lines[i] + "\n";
        auto e = SplitWords(lines[i]);
        if (!e.empty() && e[0] == "end" && lines[i][0] != '|') break;
      }
    }
  }
  return out;
}

std::string LibraryText(const std::vector<std::string>& formSources) {
  // Each source's screens are read with its own colour keys, then written with one palette.
  vll::Library all;
  for (const auto& s : formSources) {
    vll::Library one = vll::ParseLibraryText(ScreenText(s));
    for (auto& screen : one.screens) {
      screen.start.reset();
      all.screens.push_back(std::move(screen));
    }
  }
  return vll::FormatLibraryText(all);
}

std::string HelpScreenName(std::string_view formName) {
  return services::Upper("!" + std::string(formName.size() > 1 ? formName.substr(1) : ""))
      .substr(0, 8);
}

std::string DumpFormSource(std::span<const uint8_t> frmImage, std::span<const uint8_t> libraryImage,
                           std::string_view formName) {
  const std::string upper = services::Upper(formName);
  std::string out = "# " + upper + ".FRM: the field table, then the form's screens.\n";
  out += FieldTable(SplitImage(frmImage));
  Image lib = SplitImage(libraryImage);
  vll::Library all = vll::ReadLibraryBlock(lib.block);
  vll::Library mine;
  for (const auto& s : all.screens)
    if (s.name == upper || s.name == HelpScreenName(upper)) {
      vll::Screen copy = s;
      copy.start.reset();
      mine.screens.push_back(copy);
    }
  if (!mine.screens.empty()) out += "\n" + vll::FormatLibraryText(mine);
  return out;
}

}  // namespace frm
}  // namespace mkdata
