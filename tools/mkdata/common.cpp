#include "tools/mkdata/common.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

namespace mkdata {

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(0, "cannot read " + path + ": " + std::strerror(errno));
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw Error(0, "cannot write " + path + ": " + std::strerror(errno));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw Error(0, "cannot write " + path + ": " + std::strerror(errno));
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

}  // namespace mkdata
