#pragma once
// Reading the records of a record file by number through a block of consecutive records,
// so that a scan, or a list in near file order (a ride log sorted by date), costs one read
// a block rather than one a record. Memory: one block.
#include <cstdint>
#include <span>
#include <vector>

#include "records/record_file.h"
#include "services/files.h"

namespace report {

class RecordReader {
 public:
  RecordReader(const records::RecordFile& file, long blockRecords)
      : file_(file), block_(blockRecords < 1 ? 1 : blockRecords), count_(file.Count()) {}
  // Record r (1..count); empty when it cannot be read.
  std::span<const uint8_t> Get(long r);
  long Count() const { return count_; }

 private:
  const records::RecordFile& file_;
  long block_;
  long count_;
  long first_ = 0, held_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace report
