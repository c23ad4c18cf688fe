#include "import/iso_time.h"

#include <cctype>
#include <ctime>

namespace rideimport {
namespace {

bool Digits(std::string_view t, size_t at, size_t n, int& out) {
  if (at + n > t.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    out = out * 10 + (t[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<double> ParseIsoTime(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  int y, mo, d, h, mi, s;
  if (!Digits(t, 0, 4, y) || t.size() < 19 || t[4] != '-' || !Digits(t, 5, 2, mo) || t[7] != '-' ||
      !Digits(t, 8, 2, d) || (t[10] != 'T' && t[10] != ' ') || !Digits(t, 11, 2, h) ||
      t[13] != ':' || !Digits(t, 14, 2, mi) || t[16] != ':' || !Digits(t, 17, 2, s))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  size_t p = 19;
  double fraction = 0;
  if (p < t.size() && (t[p] == '.' || t[p] == ',')) {
    double scale = 0.1;
    ++p;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) {
      fraction += (t[p] - '0') * scale;
      scale /= 10;
      ++p;
    }
  }
  int offset = 0;  // seconds east of UTC; a time without a zone is taken as UTC
  if (p < t.size()) {
    if (t[p] == 'Z' && p + 1 == t.size()) {
      ++p;
    } else if (t[p] == '+' || t[p] == '-') {
      int oh, om = 0;
      if (!Digits(t, p + 1, 2, oh)) return std::nullopt;
      size_t q = p + 3;
      if (q < t.size() && t[q] == ':') ++q;
      if (q < t.size() && !Digits(t, q, 2, om)) return std::nullopt;
      if (q < t.size()) q += 2;
      if (q != t.size() || oh > 14 || om > 59) return std::nullopt;
      offset = (t[p] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
      p = q;
    } else {
      return std::nullopt;
    }
  }
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  const time_t utc = timegm(&tm);
  return static_cast<double>(utc) - offset + fraction;
}

}  // namespace rideimport
