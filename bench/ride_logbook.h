#pragma once
// The benchmark logbook: the installed data, four bikes, and a RIDE.DAT of any number of
// rides written through the declared ride layout, with rows any baseline can take the same
// values from.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "records/codec.h"
#include "records/installed.h"
#include "records/layout.h"
#include "records/ride_arithmetic.h"

namespace benchbook {

namespace fs = std::filesystem;

constexpr int kLength = records::ride::kLength;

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

// A word or a single at a 1-based byte position of a record (for benchmarks of record files
// of their own), in the records' own little-endian encoding.
inline void Put16(std::string& rec, int pos, int v) {
  records::EncodeInt16(reinterpret_cast<uint8_t*>(&rec[static_cast<size_t>(pos) - 1]), static_cast<int16_t>(v));
}
inline void PutSingle(std::string& rec, int pos, float v) {
  records::EncodeSingle(reinterpret_cast<uint8_t*>(&rec[static_cast<size_t>(pos) - 1]), v);
}

// A record of a declared layout as an empty form stores it, with fill() setting its fields.
template <class Fill>
std::string Record(records::LayoutView layout, Fill fill) {
  std::string rec(static_cast<size_t>(layout.length), ' ');
  const records::MutableRecord r(std::span<uint8_t>(reinterpret_cast<uint8_t*>(rec.data()), rec.size()));
  records::ClearRecord(layout, r);
  fill(r);
  return rec;
}

// A fresh directory holding the logbook of count rides.
inline fs::path MakeRideLogbook(int count) {
  char tmpl[] = "/tmp/vltr-bench-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  for (const auto& e : fs::directory_iterator(VLTR_SHARE_DIR))
    fs::copy_file(e.path(), dir / e.path().filename());
  namespace ride = records::ride;
  std::string bikes;
  for (const char* name : {"Road", "Gravel", "Commuter", "Tandem"})
    bikes += Record(records::bike::kLayout, [&](const records::MutableRecord& r) { r.SetText(records::bike::kBikename, name); });
  std::ofstream(dir / "BIKE.DAT", std::ios::binary) << bikes;
  std::string all;
  all.reserve(static_cast<size_t>(count) * kLength);
  for (int r = 1; r <= count; ++r) {
    const Row row = RowOf(r, count);
    all += Record(ride::kLayout, [&](const records::MutableRecord& rec) {
      rec.SetInt(ride::kRdate, row.date);
      rec.SetInt(ride::kRbike, row.bike);
      rec.SetInt(ride::kHours, 1);
      rec.SetInt(ride::kRtype, row.type);
      rec.SetInt(ride::kRroute, row.route);
      rec.SetSingle(ride::kMiles, row.miles);
      rec.SetSingle(ride::kAvgspeed, row.miles);
      rec.SetInt(ride::kWeekday, records::WeekdayOfSerial(row.date));
    });
  }
  std::ofstream(dir / "RIDE.DAT", std::ios::binary) << all;
  return dir;
}

}  // namespace benchbook
