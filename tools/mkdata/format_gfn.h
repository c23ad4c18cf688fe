#pragma once
// Font files (.GFN): glyph sources to the binary records and back.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mkdata {

bool CompileFont(const std::string& text, std::vector<uint8_t>& out, std::string& error);
bool DumpFont(std::span<const uint8_t> bytes, std::string& text, std::string& error);

}  // namespace mkdata
