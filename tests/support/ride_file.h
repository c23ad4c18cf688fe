#pragma once
// A ride file in memory for the tests: n rides of blank bytes, each filled in by the test
// through the records' one codec.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "records/codec.h"
#include "records/installed.h"
#include "records/record_file.h"

namespace testdir {

inline records::FileView RideFileOf(size_t n, const std::function<void(size_t, const records::MutableRecord&)>& fill) {
  namespace ride = records::ride;
  std::vector<uint8_t> bytes(n * ride::kLength, ' ');
  for (size_t i = 0; i < n; ++i)
    fill(i, records::MutableRecord(std::span<uint8_t>(bytes).subspan(i * ride::kLength, ride::kLength)));
  return records::FileView(std::move(bytes), ride::kLength);
}

}  // namespace testdir
