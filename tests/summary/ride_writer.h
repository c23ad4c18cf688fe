/*
 * RideRecord turns a struct of plain values into one fixed-length string: it starts from a blank
 * Record, zeroes the integer slots, then overwrites each field at its 1-based byte position. The
 * zero fill has to run first, because it covers bytes 2 to 279 and would wipe any field already
 * written.
 */
#pragma once
// A ride record (RIDE.DAT, 280 bytes) and list records written byte by byte from the record
// layouts, for the tests' logbooks and the benchmark's.
#include <cstring>
#include <string>

#include "records/codec.h"
#include "services/calendar.h"

namespace summary_test {

struct RideFields {
  std::string date;  // MM-DD-YYYY
  int bike, h, m, s, hour;
  char ampm;
  int type;
  char grade;
  int route;
  float miles, speed;
  int wind, windDir, temp, w1, w2, w3, intCount, intLength;
  int zones[9];
  int position, drafting, sleep, power, weekday;
  char status = ' ';
};

class Record {
 public:
  explicit Record(size_t length) : bytes_(length, ' ') {}
  // Writes two bytes, at position and position + 1, and keeps only the low 16 bits of v; the
  // caller keeps both bytes inside the record.
  Record& Int(int position, int v) {
    records::EncodeInt16(reinterpret_cast<uint8_t*>(&bytes_[position - 1]), static_cast<int16_t>(v));
    return *this;
  }
  Record& Real(int position, float v) {
    records::EncodeSingle(reinterpret_cast<uint8_t*>(&bytes_[position - 1]), v);
    return *this;
  }
  Record& Text(int position, const std::string& t) {
    std::memcpy(&bytes_[position - 1], t.data(), t.size());
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};


inline std::string RideRecord(const RideFields& r) {
  Record rec(280);
  // Integer fields not named here stay 0, not blanks.
  for (int p = 2; p < 280; p += 2) rec.Int(p, 0);
  rec.Text(1, std::string(1, r.status));
  rec.Int(2, services::DateToSerial(r.date)).Int(4, r.bike).Int(6, r.h).Int(8, r.m).Int(10, r.s);
  rec.Int(12, r.hour).Text(14, std::string(1, r.ampm)).Int(15, r.type);
  rec.Text(17, std::string(1, r.grade)).Int(18, r.route).Real(20, r.miles);
  rec.Int(25, 0).Real(29, r.speed).Int(33, r.wind).Int(35, r.windDir).Int(37, r.temp);
  rec.Int(39, r.w1).Int(41, r.w2).Int(43, r.w3).Int(45, r.intCount).Int(47, r.intLength);
  // Nine two-byte counts at 53, 55 and so on to 69, ending just before position 71.
  for (int k = 0; k < 9; ++k) rec.Int(53 + 2 * k, r.zones[k]);
  rec.Int(71, r.position).Int(73, r.drafting).Int(75, r.sleep).Int(127, r.power);
  // Also fills byte 280, which the zero fill stops short of.
  rec.Int(279, r.weekday);
  return rec.bytes();
}

}  // namespace summary_test
