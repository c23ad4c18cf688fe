#pragma once
// A record file read whole, once per run: every stage of a report (selection, sorting,
// printing, the look-ups) takes its records from memory, with no read per record. A file
// holds at most 32,767 records (16-bit record numbers); bytes after the last whole record
// belong to no record.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/result.h"

namespace report {

constexpr long kMaxRecordNumber = 32767;

class RecordImage {
 public:
  RecordImage() = default;
  // Reads the file (its DOS name resolved). A file that does not exist is an empty image,
  // and reading never creates it.
  static services::Result<RecordImage> Read(std::string_view name, int recordLength);

  long Count() const { return count_; }
  int RecordLength() const { return length_; }
  // Record r (1..Count()); empty outside.
  std::span<const uint8_t> Get(long r) const {
    if (r < 1 || r > count_) return {};
    return {bytes_.data() + static_cast<size_t>(r - 1) * length_, static_cast<size_t>(length_)};
  }

 private:
  std::vector<uint8_t> bytes_;
  int length_ = 0;
  long count_ = 0;
};

}  // namespace report
