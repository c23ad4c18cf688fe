#pragma once
// A small logbook written byte by byte from the record layouts: a dozen rides of March 1991
// (and three that do not belong to it), with the list files they name.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace summary_test {

struct RideSpec {
  const char* date;  // MM-DD-YYYY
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
  Record& Int(int position, int v) {
    bytes_[position - 1] = static_cast<char>(v & 0xFF);
    bytes_[position] = static_cast<char>((v >> 8) & 0xFF);
    return *this;
  }
  Record& Real(int position, float v) {
    std::memcpy(&bytes_[position - 1], &v, 4);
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

std::string RideRecord(const RideSpec& r);

// The rides of the fixture, in file order.
const std::vector<RideSpec>& FixtureRides();

// The lines of a hand-written summary file of tests/summary/fixtures (LF line ends there).
std::vector<std::string> FixtureLines(const std::string& name);
// The lines of a summary file the program wrote; a line without CR LF fails the test.
std::vector<std::string> SummaryLines(const std::string& path);
void ExpectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

// Writes the fixture's record files into dir (the installed data is copied in as well).
void WriteFixtureLogbook(const std::filesystem::path& dir);

}  // namespace summary_test
