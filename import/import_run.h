#pragma once
// What one vltrlog --import run met, counted for the status line and the closing table.
#include <cstddef>
#include <string>
#include <vector>

namespace rideimport {

struct Tally {
  size_t filesRead = 0, filesKnown = 0;
  size_t added = 0, known = 0, notRides = 0, empty = 0, passedOver = 0;
  struct Failure {
    std::string path, reason;
  };
  std::vector<Failure> failed;
  std::vector<std::string> listedOnly;  // entries of an archive's list that gave no file
};

// The status line on a terminal's stderr, written over in place; silent otherwise.
class StatusLine {
 public:
  explicit StatusLine(bool shown) : shown_(shown) {}
  void Show(const Tally& t);
  // Takes the line away before other output, and at the end.
  void Clear();

 private:
  bool shown_;
  size_t width_ = 0;
};

// The closing table on stdout and the failed files on stderr (the first 20 by name).
void PrintReckoning(const Tally& t);

}  // namespace rideimport
