#pragma once
// The cogs past the tenth of a gear set. VLTRGC.DAT keeps its records of ten cogs as they
// always were; record r of VLTRGCX.DAT holds cogs 11 to 13 of gear set r (a status byte
// and three 16-bit little-endian teeth counts), so that a set of up to ten cogs needs no
// such record and the gear sets stay readable wherever the file is missing.
#include <array>
#include <string_view>

#include "services/result.h"

namespace gearcalc {

constexpr std::string_view kWideCogsFile = "VLTRGCX.DAT";
constexpr int kWideCogsRecordLength = 7;
constexpr int kWideCogs = 3;
using WideCogs = std::array<int, kWideCogs>;

// Cogs 11 to 13 of gear set r: zeros when the file or its record r is missing.
services::Result<WideCogs> ReadWideCogs(int r);

// Stores cogs 11 to 13 of gear set r. All zeros where the file holds no record r yet write
// nothing (the file is not made for a set of ten cogs or fewer); records before r that the
// file lacks are written blank.
services::Result<void> WriteWideCogs(int r, const WideCogs& cogs);

}  // namespace gearcalc
