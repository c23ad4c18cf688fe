#pragma once
// Reading a stored record by the 1-based byte positions its layout gives: 16-bit integers,
// 4-byte singles and texts.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testdir {

struct RecordBytes {
  const uint8_t* b;
  int Int(int pos) const { return static_cast<int16_t>(b[pos - 1] | (b[pos] << 8)); }
  float Single(int pos) const {
    float v;
    std::memcpy(&v, b + pos - 1, 4);
    return v;
  }
  std::string Text(int pos, int n) const { return std::string(b + pos - 1, b + pos - 1 + n); }
};

// Record r (from 1) of a record file's bytes.
inline RecordBytes RecordAt(const std::vector<uint8_t>& file, int length, int r) {
  return {file.data() + static_cast<size_t>(r - 1) * length};
}

}  // namespace testdir
