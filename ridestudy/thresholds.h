#pragma once
// The rider's threshold power and threshold heart rate, each with the day from which it
// holds, so that an old ride keeps the threshold of its day. The Personal file has one value
// of each and no room for their days: the dated values are kept in THRESHLD.TXT of the
// logbook, CR LF lines "MM-DD-YYYY POWER HEARTRATE" (0: not set). The Personal file's
// values hold for the days before the first dated line, and for every day when there is none.
#include <optional>
#include <string>
#include <vector>

#include "services/result.h"

namespace ridestudy {

inline constexpr const char* kThresholdFile = "THRESHLD.TXT";

struct ThresholdsFrom {
  int fromSerial = 0;  // a day serial
  int power = 0;       // watts, 0 not set
  int heartRate = 0;   // bpm, 0 not set
};

struct Threshold {
  std::optional<int> power, heartRate;
};

class Thresholds {
 public:
  Thresholds() = default;
  Thresholds(Threshold personal, std::vector<ThresholdsFrom> dated);
  // What holds on the day: the latest dated line not after it that sets each value, else
  // the Personal file's.
  Threshold On(int serial) const;
  const std::vector<ThresholdsFrom>& Dated() const { return dated_; }

 private:
  Threshold personal_;
  std::vector<ThresholdsFrom> dated_;  // by day, one line a day
};

// The dated lines of the text; fails naming the line that is no such line.
services::Result<std::vector<ThresholdsFrom>> ParseThresholdLines(const std::string& text);
std::string ThresholdLinesText(const std::vector<ThresholdsFrom>& lines);

// The current directory's thresholds: the Personal file's (SYSTEM.DAT record 1) and the
// dated ones. Missing files give none; a damaged THRESHLD.TXT fails.
services::Result<Thresholds> LoadThresholds();
// After the Personal file's thresholds were stored: when they differ from what held on the
// day before (`before`), they are kept as holding from the day on; the first time, what held
// before is kept as holding until then, so that the older rides keep it.
services::Result<void> KeepThresholdsChange(int today, const Threshold& before);

// Keeps that these values hold from the day on (replacing what was set for that very day),
// the file written whole or not at all.
services::Result<void> SetThresholdsFrom(const ThresholdsFrom& line);

}  // namespace ridestudy
