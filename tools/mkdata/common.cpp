#include "tools/mkdata/common.h"

#include <unistd.h>

#include "console/cp437.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mkdata {

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(0, "cannot read " + path + ": " + std::strerror(errno));
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  // Written beside and renamed into place: a program or test reading the installed file
  // while a build remakes it sees the old file or the new one, never one cut short.
  const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (!out) throw Error(0, "cannot write " + path + ": " + std::strerror(errno));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  std::error_code ec;
  if (out) std::filesystem::rename(temp, path, ec);
  if (!out || ec) {
    const std::string why = ec ? ec.message() : std::strerror(errno);
    std::filesystem::remove(temp, ec);
    throw Error(0, "cannot write " + path + ": " + why);
  }
}

std::vector<uint8_t> MakeImage(std::span<const uint8_t> block) {
  Image image;
  image.length = static_cast<uint16_t>(block.size());
  image.block.assign(block.begin(), block.end());
  return MakeImage(image);
}

std::vector<uint8_t> MakeImage(const Image& image) {
  if (image.block.size() > 65535)
    throw Error(0, "the block has " + std::to_string(image.block.size()) +
                       " bytes; a memory image holds at most 65535");
  std::vector<uint8_t> bytes(7 + image.block.size());
  const uint16_t header[3] = {image.segment, image.offset, image.length};
  bytes[0] = 0xFD;
  for (int i = 0; i < 3; ++i) {
    bytes[static_cast<size_t>(1 + 2 * i)] = static_cast<uint8_t>(header[i] & 0xFF);
    bytes[static_cast<size_t>(2 + 2 * i)] = static_cast<uint8_t>(header[i] >> 8);
  }
  std::copy(image.block.begin(), image.block.end(), bytes.begin() + 7);
  return bytes;
}

Image SplitImage(std::span<const uint8_t> bytes) {
  if (bytes.size() < 7 || bytes[0] != 0xFD)
    throw Error(0, "not a memory-image file (it must begin with the byte FDh and a 6-byte header)");
  if (bytes.size() - 7 > 65535)
    throw Error(0, "not a memory-image file (the block is longer than 65535 bytes)");
  Image image;
  image.segment = static_cast<uint16_t>(bytes[1] | (bytes[2] << 8));
  image.offset = static_cast<uint16_t>(bytes[3] | (bytes[4] << 8));
  image.length = static_cast<uint16_t>(bytes[5] | (bytes[6] << 8));
  image.block.assign(bytes.begin() + 7, bytes.end());
  return image;
}

std::vector<char32_t> DecodeUtf8(std::string_view s, int line) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size())
      throw Error(line, "the line is not valid UTF-8");
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) throw Error(line, "the line is not valid UTF-8");
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

uint8_t Cp437Of(char32_t cp, int line) {
  uint8_t b = console::UnicodeToCp437(cp);
  if (b == '?' && cp != U'?') {
    std::string hex = Hex(static_cast<unsigned>(cp), 4);
    throw Error(line, "the character U+" + hex + " is not in code page 437");
  }
  return b;
}

namespace {
long Parse(std::string_view s, int base, int line, long lo, long hi, const char* what) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size())
    throw Error(line, "\"" + std::string(s) + "\" is not " + what);
  if (v < lo || v > hi)
    throw Error(line, std::string(s) + " is out of range (" + std::to_string(lo) + " to " +
                          std::to_string(hi) + ")");
  return v;
}
}  // namespace

long ParseNumber(std::string_view s, int line, long lo, long hi) {
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    return Parse(s.substr(2), 16, line, lo, hi, "a hexadecimal number");
  return Parse(s, 10, line, lo, hi, "a number");
}

long ParseHex(std::string_view s, int line, long lo, long hi) {
  return Parse(s, 16, line, lo, hi, "a hexadecimal number");
}

std::string Hex(unsigned value, int digits) {
  static const char* d = "0123456789ABCDEF";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<size_t>(i)] = d[value & 15];
  return s;
}

std::string QuoteBytes(std::span<const uint8_t> b) {
  std::string out = "\"";
  for (uint8_t c : b) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else if (c >= 128 && c != 0xFF) {
      out += console::Cp437ToUtf8(std::string(1, static_cast<char>(c)));
    } else {
      out += "\\x" + Hex(c, 2);
    }
  }
  return out + "\"";
}

std::vector<uint8_t> UnquoteBytes(std::string_view s, int line) {
  size_t a = s.find('"'), b = s.rfind('"');
  if (a == std::string_view::npos || b == a) throw Error(line, "the record's bytes go between double quotes");
  std::string_view in = s.substr(a + 1, b - a - 1);
  std::string plain;
  std::vector<uint8_t> out;
  auto flush = [&] {
    std::string cp = console::Utf8ToCp437(plain);
    out.insert(out.end(), cp.begin(), cp.end());
    plain.clear();
  };
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      plain += in[i];
      continue;
    }
    flush();
    if (i + 1 >= in.size()) throw Error(line, "a lone \\ at the end");
    char e = in[++i];
    if (e == '\\' || e == '"') {
      out.push_back(static_cast<uint8_t>(e));
    } else if (e == 'x' && i + 2 < in.size()) {
      out.push_back(static_cast<uint8_t>(ParseHex(std::string(in.substr(i + 1, 2)), line, 0, 255)));
      i += 2;
    } else {
      throw Error(line, std::string("unknown escape \\") + e);
    }
  }
  flush();
  return out;
}

}  // namespace mkdata
