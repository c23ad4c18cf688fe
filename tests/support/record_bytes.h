#pragma once
// A stored record of a record file's bytes, for the tests: through its layout's fields
// (View(), records/installed.h), or by the 1-based byte positions a test names on its own
// (the status byte at 1), decoded by the records' one codec.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/codec.h"

namespace testdir {

struct RecordBytes {
  const uint8_t* b;
  size_t length = 0;  // 0: unknown (a position is trusted to lie in the record)
  records::RecordView View() const { return records::RecordView(std::span<const uint8_t>(b, length)); }
  int Int(int pos) const { return records::DecodeInt16(b + pos - 1); }
  float Single(int pos) const { return records::DecodeSingle(b + pos - 1); }
  std::string Text(int pos, int n) const { return std::string(b + pos - 1, b + pos - 1 + n); }
};

// Record r (from 1) of a record file's bytes.
inline RecordBytes RecordAt(const std::vector<uint8_t>& file, int length, int r) {
  return {file.data() + static_cast<size_t>(r - 1) * static_cast<size_t>(length), static_cast<size_t>(length)};
}

}  // namespace testdir
