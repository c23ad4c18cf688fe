/*
 * Serves records from one buffered block that is refilled starting at the record asked for; a
 * returned span holds its record only until the next refill.
 */
#include "report/record_reader.h"

#include <algorithm>

namespace report {

std::span<const uint8_t> RecordReader::Get(long r) {
  const size_t len = file_.RecordLength();
  if (r < 1 || r > count_) return {};
  if (r < first_ || r >= first_ + held_) {
    first_ = r;
    held_ = std::min(block_, count_ - r + 1);
    bytes_.resize(held_ * len);
    if (!file_.ReadMany(first_, held_, bytes_)) {
      // With nothing held, the next call reads again.
      held_ = 0;
      return {};
    }
  }
  return {bytes_.data() + (r - first_) * len, len};
}

}  // namespace report
