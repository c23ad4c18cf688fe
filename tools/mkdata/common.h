#pragma once
// What the format modules of mkdata share: errors with a line number, whole-file reading and
// writing, memory-image framing and number parsing.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/text.h"

namespace mkdata {

// A fault in the input; line is 1-based, 0 when it is about the file as a whole.
struct Error : std::runtime_error {
  int line;
  Error(int lineNumber, const std::string& message)
      : std::runtime_error(message), line(lineNumber) {}
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);

// A memory-image file: FDh, segment word, offset word, length word, then the block.
struct Image {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint16_t length = 0;  // as stored in the header; readers ignore it
  std::vector<uint8_t> block;
};
// The header words we write: zero segment and offset, the block's real length.
std::vector<uint8_t> MakeImage(std::span<const uint8_t> block);
std::vector<uint8_t> MakeImage(const Image& image);
// Splits a memory-image file; throws Error when it is not one.
Image SplitImage(std::span<const uint8_t> bytes);

// Lines and words of the sources: the suite's own text helpers.
using services::SplitLines;
using services::SplitWords;

// The code points of a UTF-8 line, and the code page 437 byte of one; both throw Error
// (with the line number) on input the installed data cannot hold.
std::vector<char32_t> DecodeUtf8(std::string_view s, int line);
uint8_t Cp437Of(char32_t cp, int line);

// Numbers in the sources: decimal, or hexadecimal with a 0x prefix or as bare hex digits
// where the syntax says so. Throw Error on faults.
long ParseNumber(std::string_view s, int line, long lo, long hi);
long ParseHex(std::string_view s, int line, long lo, long hi);
std::string Hex(unsigned value, int digits);

// Bytes between double quotes as the record sources write them: code page 437 in UTF-8,
// with \\, \" and \xHH escapes; and back (the text between the first and the last quote).
std::string QuoteBytes(std::span<const uint8_t> bytes);
std::vector<uint8_t> UnquoteBytes(std::string_view s, int line);

}  // namespace mkdata
