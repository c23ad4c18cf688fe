#pragma once
// The formats mkdata knows, by the extension of the binary file. A module supplies a
// compile function (source text to file bytes) and a dump function (file bytes to a text
// that compiles to the same bytes); adding a format is one declaration and one table line.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mkdata {

using CompileFn = std::vector<uint8_t> (*)(std::string_view text);
using DumpFn = std::string (*)(std::span<const uint8_t> bytes);

struct Format {
  std::string_view extension;  // with the dot, compared ignoring case
  CompileFn compile;
  DumpFn dump;
};

std::vector<uint8_t> CompileVll(std::string_view text);
std::string DumpVll(std::span<const uint8_t> bytes);

std::vector<uint8_t> CompileGfn(std::string_view text);
std::string DumpGfn(std::span<const uint8_t> bytes);

std::vector<uint8_t> CompileFrm(std::string_view text);
std::string DumpFrm(std::span<const uint8_t> bytes);
std::vector<uint8_t> CompileDat(std::string_view text);
std::string DumpDat(std::span<const uint8_t> bytes);

std::vector<uint8_t> CompileText(std::string_view text);
std::string DumpText(std::span<const uint8_t> bytes);
std::vector<uint8_t> CompileScr(std::string_view text);
std::string DumpScr(std::span<const uint8_t> bytes);
std::vector<uint8_t> CompileDta(std::string_view text);
std::string DumpDta(std::span<const uint8_t> bytes);

inline constexpr Format kFormats[] = {
    {".VLL", CompileVll, DumpVll},
    {".GFN", CompileGfn, DumpGfn},
    {".FRM", CompileFrm, DumpFrm},
    {".DAT", CompileDat, DumpDat},
    {".RPT", CompileText, DumpText},
    {".SCR", CompileScr, DumpScr},
    {".DTA", CompileDta, DumpDta},
};

// The format of a file name by its extension, or nullptr.
const Format* FormatForFile(std::string_view fileName);

}  // namespace mkdata
