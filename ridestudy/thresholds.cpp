#include "ridestudy/thresholds.h"

#include <algorithm>
#include <charconv>

#include "records/installed.h"
#include "records/record_file.h"
#include "services/calendar.h"
#include "services/files.h"
#include "services/output_file.h"
#include "services/text.h"

namespace ridestudy {
namespace {

constexpr size_t kLargestFile = 1 << 20;

std::optional<int> Set(int v) { return v > 0 ? std::optional<int>(v) : std::nullopt; }

bool ReadWhole(const std::string& word, int& out) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size() && out >= 0 && out <= 9999;
}

Threshold PersonalThreshold() {
  // A logbook without a personal record has no personal values.
  auto file = records::ReadWholeFile("SYSTEM.DAT", records::personal::kLength);
  if (!file || file->Count() < 1) return {};
  const records::RecordView v = file->Record(1);
  if (v.Deleted()) return {};
  return {Set(v.Int(records::personal::kFtp)), Set(v.Int(records::personal::kSthreshr))};
}

// The file's lines; none while there is no file.
services::Result<std::vector<ThresholdsFrom>> ReadDatedLines() {
  if (!services::FileExists(kThresholdFile)) return std::vector<ThresholdsFrom>{};
  auto text = services::ReadWholeFile(services::ResolveDosName(kThresholdFile), kLargestFile);
  if (!text) return text.failure();
  return ParseThresholdLines(*text);
}

}  // namespace

Thresholds::Thresholds(Threshold personal, std::vector<ThresholdsFrom> dated)
    : personal_(personal), dated_(std::move(dated)) {
  std::stable_sort(dated_.begin(), dated_.end(),
                   [](const ThresholdsFrom& a, const ThresholdsFrom& b) { return a.fromSerial < b.fromSerial; });
}

Threshold Thresholds::On(int serial) const {
  Threshold t = personal_;
  bool power = false, hr = false;
  // The lines are few: a rider sets a threshold a few times a year.
  for (auto it = dated_.rbegin(); it != dated_.rend() && !(power && hr); ++it) {
    if (it->fromSerial > serial) continue;
    if (!power && it->power > 0) t.power = it->power, power = true;
    if (!hr && it->heartRate > 0) t.heartRate = it->heartRate, hr = true;
  }
  return t;
}

services::Result<std::vector<ThresholdsFrom>> ParseThresholdLines(const std::string& text) {
  std::vector<ThresholdsFrom> lines;
  int number = 0;
  for (const std::string& line : services::SplitLines(text)) {
    ++number;
    const auto words = services::SplitWords(line);
    if (words.empty()) continue;
    ThresholdsFrom t;
    const int serial = words.size() == 3 ? services::DateToSerial(words[0]) : services::kNotADate;
    if (serial == services::kNotADate || !ReadWhole(words[1], t.power) ||
        !ReadWhole(words[2], t.heartRate))
      return services::Fail(std::string(kThresholdFile) + " is damaged: line " +
                            std::to_string(number) + " is not \"MM-DD-YYYY POWER HEARTRATE\"");
    t.fromSerial = serial;
    lines.push_back(t);
  }
  return lines;
}

std::string ThresholdLinesText(const std::vector<ThresholdsFrom>& lines) {
  std::string text;
  for (const ThresholdsFrom& t : lines)
    text += services::SerialToDate(t.fromSerial) + " " + std::to_string(t.power) + " " +
            std::to_string(t.heartRate) + "\r\n";
  return text;
}

services::Result<Thresholds> LoadThresholds() {
  auto dated = ReadDatedLines();
  if (!dated) return dated.failure();
  return Thresholds(PersonalThreshold(), std::move(*dated));
}

services::Result<void> KeepThresholdsChange(int today, const Threshold& before) {
  const Threshold now = PersonalThreshold();
  if (now.power == before.power && now.heartRate == before.heartRate) return {};
  auto kept = LoadThresholds();
  if (!kept) return kept.failure();
  if (kept->Dated().empty() && (before.power || before.heartRate))
    if (auto old = SetThresholdsFrom({services::kFirstSerial, before.power.value_or(0), before.heartRate.value_or(0)}); !old)
      return old;
  return SetThresholdsFrom({today, now.power.value_or(0), now.heartRate.value_or(0)});
}

services::Result<void> SetThresholdsFrom(const ThresholdsFrom& line) {
  auto read = ReadDatedLines();
  if (!read) return read.failure();
  std::vector<ThresholdsFrom> lines = std::move(*read);
  std::erase_if(lines, [&](const ThresholdsFrom& t) { return t.fromSerial == line.fromSerial; });
  lines.push_back(line);
  std::stable_sort(lines.begin(), lines.end(),
                   [](const ThresholdsFrom& a, const ThresholdsFrom& b) { return a.fromSerial < b.fromSerial; });
  return services::ReplaceFile(services::ResolveDosName(kThresholdFile), ThresholdLinesText(lines));
}

}  // namespace ridestudy
