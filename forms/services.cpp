#include "forms/services.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"

namespace forms::svc {
namespace {

constexpr int kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Reads digit pairs from the left; one "/" or "-", then one ".", may stand before a digit.
struct PairReader {
  std::string_view t;
  size_t pos = 0;
  int Digit() {
    if (pos < t.size() && (t[pos] == '/' || t[pos] == '-')) ++pos;
    if (pos < t.size() && t[pos] == '.') ++pos;
    if (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos]))) return t[pos++] - '0';
    return -1;
  }
  int Pair() {
    int a = Digit();
    if (a < 0) return -1;
    int b = Digit();
    if (b < 0) return -1;
    return a * 10 + b;
  }
};

int YearStart(int y) {  // serial of day 0 of year 1900 + y
  int q = y >= 80 ? (y - 77) / 4 : (y - 80) / 4;
  return (y - 80) * 365 + q;
}

}  // namespace

int DateToSerial(std::string_view text) {
  PairReader rd{text};
  int month = rd.Pair();
  int day = rd.Pair();
  if (month < 0 || day < 0) return -32768;
  int y = rd.Pair();
  if (y < 0) return -32768;
  if (rd.pos < text.size()) {
    int low = rd.Pair();
    if (low < 0) return -32768;
    y = y * 100 + low - 1900;
    if (y < 0) return -32768;
  }
  if (month < 1 || month > 12 || day > 31) return -32768;
  long serial = YearStart(y) + kMonthStart[month - 1] + day;
  if (y % 4 == 0 && month > 2) ++serial;
  if (serial < -32768 || serial > 32767) return -32768;
  return static_cast<int>(serial);
}

std::string SerialToDate(int serial) {
  if (serial < -29219 || serial > 31368) return std::string(10, '%');
  int y = 0;
  while (YearStart(y + 1) + 1 <= serial) ++y;
  while (YearStart(y) + 1 > serial) --y;
  int dayOfYear = serial - YearStart(y);  // 1-based
  bool leap = (y % 4 == 0) && y != 0;
  int month = 12;
  for (int m = 1; m <= 12; ++m) {
    int end = kMonthStart[m] + ((leap && m >= 2) ? 1 : 0);
    if (dayOfYear <= end) {
      month = m;
      break;
    }
  }
  int day = dayOfYear - kMonthStart[month - 1] - ((leap && month > 2) ? 1 : 0);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, 1900 + y);
  return buf;
}

std::string Today() {
  if (const char* fixed = std::getenv("VLTR_TODAY"); fixed && std::string_view(fixed).size() == 10)
    return fixed;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  return buf;
}

int PickFromList(const std::vector<std::string>& items, int& choice, int width, int lastRow,
                 const console::ColourSet& /*colours*/) {
  using namespace console;
  const int count = static_cast<int>(items.size());
  if (count == 0) return ch::kEsc;
  if (choice < 1 || choice > count) choice = 1;
  const int top = CursorRow() + 1;
  const int left = CursorColumn();
  const int bottom = std::min(top + count - 1, lastRow);
  const int visible = bottom - top + 1;
  const int right = std::min(left + width + 3, kCols);
  std::vector<CellWord> saved((bottom - top + 3) * (right - left + 1));
  SaveBox(top - 1, left, bottom + 1, right, saved);
  int offset = 0;
  for (;;) {
    if (choice - 1 < offset) offset = choice - 1;
    if (choice - 1 >= offset + visible) offset = choice - visible;
    Locate(top - 1, left);
    PrintColored("\xC9" + std::string(std::max(0, right - left - 1), '\xCD') + "\xBB", 12);
    for (int r = 0; r < visible; ++r) {
      int i = offset + r;
      std::string text = items[i];
      text.resize(width + 1, ' ');
      Locate(top + r, left);
      PrintColored("\xBA ", 12);
      PrintColored(text, i + 1 == choice ? 112 : 2);
      Locate(top + r, right);
      PrintColored("\xBA", 12);
    }
    Locate(bottom + 1, left);
    PrintColored("\xC8" + std::string(std::max(0, right - left - 1), '\xCD') + "\xBC", 12);
    KeyEvent k = WaitKey();
    if (k.IsChar(ch::kEnter) || k.IsChar(ch::kEsc)) {
      RestoreBox(top - 1, left, bottom + 1, right, saved);
      return k.Code();
    }
    if (k.IsScan(scan::kUp)) choice = choice > 1 ? choice - 1 : count;
    else if (k.IsScan(scan::kDown)) choice = choice < count ? choice + 1 : 1;
    else if (k.IsScan(scan::kHome)) choice = 1;
    else if (k.IsScan(scan::kEnd)) choice = count;
    else if (!k.IsExtended() && k.Code() >= 33 && k.Code() <= 122) {
      for (int step = 1; step <= count; ++step) {
        int i = (choice - 1 + step) % count;
        if (!items[i].empty() &&
            std::toupper(static_cast<unsigned char>(items[i][0])) == std::toupper(k.Code())) {
          choice = i + 1;
          break;
        }
      }
    }
  }
}

}  // namespace forms::svc
