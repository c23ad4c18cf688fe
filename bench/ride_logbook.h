#pragma once
// The benchmark logbook: the installed data, four bikes, and a RIDE.DAT of any number of
// 280-byte rides written by byte position, with rows any baseline can take the same values
// from.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace benchbook {

namespace fs = std::filesystem;

constexpr int kLength = 280;

struct Row {
  int date, bike, type, route;
  float miles;
};

// Ride r of count; the last one alone is ridden on bike 4.
inline Row RowOf(int r, int count) {
  Row row{1 + r / 3, 1 + r % 3, 1 + r % 9, 1 + r % 12, 10.0f + static_cast<float>(r % 50)};
  if (r == count) row.bike = 4;
  return row;
}

inline void Put16(std::string& rec, int pos, int v) {
  rec[pos - 1] = static_cast<char>(v & 0xFF);
  rec[pos] = static_cast<char>((v >> 8) & 0xFF);
}
inline void PutSingle(std::string& rec, int pos, float v) { std::memcpy(&rec[pos - 1], &v, 4); }

// A fresh directory holding the logbook of count rides.
inline fs::path MakeRideLogbook(int count) {
  char tmpl[] = "/tmp/vltr-bench-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  for (const auto& e : fs::directory_iterator(VLTR_SHARE_DIR))
    fs::copy_file(e.path(), dir / e.path().filename());
  std::string bikes;
  for (const char* name : {"Road", "Gravel", "Commuter", "Tandem"}) {
    std::string rec(176, ' ');
    rec.replace(1, std::strlen(name), name);
    bikes += rec;
  }
  std::ofstream(dir / "BIKE.DAT", std::ios::binary) << bikes;
  std::string all;
  all.reserve(static_cast<size_t>(count) * kLength);
  for (int r = 1; r <= count; ++r) {
    std::string rec(kLength, '\0');
    for (int pos : {1, 14, 17, 24, 129, 130, 157, 158}) rec[pos - 1] = ' ';
    std::memset(&rec[92], ' ', 30);    // company
    std::memset(&rec[158], ' ', 120);  // notes
    const Row row = RowOf(r, count);
    Put16(rec, 2, row.date);
    Put16(rec, 4, row.bike);
    Put16(rec, 6, 1);
    Put16(rec, 15, row.type);
    Put16(rec, 18, row.route);
    PutSingle(rec, 20, row.miles);
    PutSingle(rec, 29, row.miles);
    Put16(rec, 279, 1 + (row.date + 1) % 7);
    all += rec;
  }
  std::ofstream(dir / "RIDE.DAT", std::ios::binary) << all;
  return dir;
}

}  // namespace benchbook
