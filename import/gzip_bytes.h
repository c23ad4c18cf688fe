#pragma once
// gzip streams in memory through zlib, for the kept recordings and the .gz files met in an
// import.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "services/result.h"

namespace rideimport {

std::vector<uint8_t> GzipBytes(std::span<const uint8_t> bytes);
// The content of a gzip stream (members one after another read on), at most cap bytes: a
// stream that would inflate to more fails rather than filling the memory.
services::Result<std::vector<uint8_t>> GunzipBytes(std::span<const uint8_t> bytes, size_t cap);

}  // namespace rideimport
