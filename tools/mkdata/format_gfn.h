#pragma once
// Font files (.GFN): glyph sources to the binary records and back.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/result.h"

namespace mkdata {

services::Result<std::vector<uint8_t>> CompileFont(std::string_view text);
services::Result<std::string> DumpFont(std::span<const uint8_t> bytes);

}  // namespace mkdata
