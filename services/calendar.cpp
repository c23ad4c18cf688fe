#include "services/calendar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "console/console.h"
#include "services/text.h"

namespace services {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the date texts from the left, pair by pair.
class PairReader {
 public:
  explicit PairReader(std::string_view text) : t_(text) {}
  bool AtEnd() const { return pos_ >= t_.size(); }

  // DateToSerial's rule: one "/" or "-" and then one "." may precede each digit.
  bool SerialPair(int& value) {
    int hi, lo;
    if (!SerialDigit(hi) || !SerialDigit(lo)) return false;
    value = hi * 10 + lo;
    return true;
  }

  // DayOfWeek's rule: one "-" or "/" may precede a pair.
  bool WeekdayPair(int& value) {
    if (pos_ < t_.size() && (t_[pos_] == '-' || t_[pos_] == '/')) ++pos_;
    if (pos_ + 1 >= t_.size() || !IsDigit(t_[pos_]) || !IsDigit(t_[pos_ + 1])) return false;
    value = (t_[pos_] - '0') * 10 + (t_[pos_ + 1] - '0');
    pos_ += 2;
    return true;
  }

 private:
  bool SerialDigit(int& d) {
    if (pos_ < t_.size() && (t_[pos_] == '/' || t_[pos_] == '-')) ++pos_;
    if (pos_ < t_.size() && t_[pos_] == '.') ++pos_;
    if (pos_ >= t_.size() || !IsDigit(t_[pos_])) return false;
    d = t_[pos_++] - '0';
    return true;
  }

  std::string_view t_;
  size_t pos_ = 0;
};

// Days before 01-01 of the year 1900 + y, counted as the serial does.
int YearStart(int y) {
  const int q = y >= 80 ? (y - 77) / 4 : (y - 80) / 4;  // truncates towards zero
  return (y - 80) * 365 + q;
}

}  // namespace

DaySerial DateToSerial(std::string_view text) {
  text = TrimTrailingBlanks(text);
  if (text.empty()) return kNotADate;
  PairReader r(text);
  int month, day, year;
  if (!r.SerialPair(month) || !r.SerialPair(day) || !r.SerialPair(year)) return kNotADate;
  int y = year;
  if (!r.AtEnd()) {
    int low;
    if (!r.SerialPair(low) || !r.AtEnd()) return kNotADate;
    y = year * 100 + low - 1900;
    if (y < 0) return kNotADate;
  }
  if (month < 1 || month > 12 || day > 31) return kNotADate;
  int serial = YearStart(y) + MonthStart[month - 1] + day;
  if (y % 4 == 0 && month > 2) ++serial;
  if (serial > 32767 || serial <= -32768) return kNotADate;
  return static_cast<DaySerial>(serial);
}

bool SerialToDay(int serial, CalendarDay& out) {
  if (serial < kFirstSerial || serial > kLastSerial) return false;
  const int s = serial;
  int y = 80 + (s - 1) * 4 / 1461;
  while (y > 0 && YearStart(y) + 1 > s) --y;
  while (YearStart(y + 1) + 1 <= s) ++y;
  const int dayOfYear = s - YearStart(y) - 1;  // 0-based
  const bool leap = y % 4 == 0;
  int month = 12;
  while (month > 1 && MonthStart[month - 1] + (leap && month > 2 ? 1 : 0) > dayOfYear) --month;
  const int day = dayOfYear - MonthStart[month - 1] - (leap && month > 2 ? 1 : 0) + 1;
  out = {1900 + y, month, day};
  return true;
}

std::string SerialToDate(int serial) {
  CalendarDay d;
  if (!SerialToDay(serial, d)) return std::string(10, '%');
  // Written digit by digit: reports print one for every ride.
  const int yy = d.year % 100;
  const bool twenty = d.year >= 2000;
  const char text[10] = {static_cast<char>('0' + d.month / 10), static_cast<char>('0' + d.month % 10), '-',
                         static_cast<char>('0' + d.day / 10),   static_cast<char>('0' + d.day % 10),   '-',
                         twenty ? '2' : '1',                    twenty ? '0' : '9',
                         static_cast<char>('0' + yy / 10),      static_cast<char>('0' + yy % 10)};
  return std::string(text, 10);
}

int FullYear(int typed) {
  if (typed >= 0 && typed < 71) return typed + 2000;
  if (typed >= 71 && typed <= 99) return typed + 1900;
  return typed;
}

DaySerial CheckDate(std::string& text, bool dayFirst) {
  std::string t = text;
  std::replace(t.begin(), t.end(), '/', '-');
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dash = t.find('-', start);
    parts.push_back(t.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  if (parts.size() != 3) return kNotADate;
  for (const auto& part : parts)
    for (char c : part)
      if (!IsDigit(c)) return kNotADate;
  std::string first = parts[0], second = parts[1], year = parts[2];
  if (first.empty() || first.size() > 2 || second.empty() || second.size() > 2) return kNotADate;
  if (first.size() == 1) first = "0" + first;
  if (second.size() == 1) second = "0" + second;
  if (year.size() == 1 || year.size() == 2) year = std::to_string(FullYear(std::stoi(year)));
  if (year.size() != 4) return kNotADate;
  const std::string month = dayFirst ? second : first;
  const std::string day = dayFirst ? first : second;
  const std::string normal = month + "-" + day + "-" + year;
  const DaySerial serial = DateToSerial(normal);
  if (serial == kNotADate || SerialToDate(serial) != normal) return kNotADate;
  text = dayFirst ? day + "-" + month + "-" + year : normal;
  return serial;
}

int DayOfWeek(std::string_view text) {
  if (text.size() < 6) return 0;
  text = TrimTrailingBlanks(text);
  PairReader r(text);
  int month, day, yy;
  if (!r.WeekdayPair(month) || !r.WeekdayPair(day) || !r.WeekdayPair(yy)) return 0;
  int year = 1900 + yy;
  if (!r.AtEnd()) {
    int low;
    if (!r.WeekdayPair(low) || !r.AtEnd()) return 0;
    year = (yy == 19 ? 1900 : 2000) + low;
  }
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok() || year < 1980 || year > 2099) return 0;
  return static_cast<int>(weekday{sys_days{date}}.c_encoding()) + 1;
}

namespace {

// A fixed today is for scripted runs: a program run by a key script takes VLTR_TODAY, a
// rider's own run never stores a date it names. The builds made for the tests and the
// benchmarks take it in a terminal too (the pseudo-terminal tests).
bool TodayMayBeFixed() {
#ifdef VLTR_TEST_HOOKS
  return true;
#else
  return std::getenv("VLTR_KEYS") != nullptr || console::Headless();
#endif
}

}  // namespace

std::string TodayText() {
  if (const char* fixed = TodayMayBeFixed() ? std::getenv("VLTR_TODAY") : nullptr) {
    DaySerial s = DateToSerial(fixed);
    if (s != kNotADate && s >= kFirstSerial && s <= kLastSerial) return SerialToDate(s);
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return buf;
}

}  // namespace services
