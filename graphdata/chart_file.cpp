#include "graphdata/chart_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "services/errortrap.h"
#include "services/files.h"

namespace graphdata {
namespace {

constexpr std::string_view kTemporaryFile = "VLGRPH.$$$";

// The digits (no trailing zeros) and the decimal exponent of the shortest form of v with at
// most 7 significant digits that reads back as the same single.
void ShortestDigits(float v, std::string& digits, int& exponent) {
  char buf[32];
  for (int p = 1; p <= 7; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
    if (p == 7 || static_cast<float>(std::strtod(buf, nullptr)) == v) break;
  }
  // buf: d[.ddd]e±XX
  digits.clear();
  const char* s = buf;
  for (; *s && *s != 'e'; ++s)
    if (*s >= '0' && *s <= '9') digits += *s;
  exponent = std::atoi(s + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::string NumberText(float v) {
  if (!std::isfinite(v)) v = 0;
  const std::string sign = v < 0 ? "-" : " ";
  if (v == 0) return " 0 ";
  std::string digits;
  int e = 0;
  ShortestDigits(std::fabs(v), digits, e);
  const int n = static_cast<int>(digits.size());
  std::string body;
  if (e >= 0 && e <= 6) {
    if (n <= e + 1) {
      body = digits + std::string(static_cast<size_t>(e + 1 - n), '0');
    } else {
      body = digits.substr(0, static_cast<size_t>(e + 1)) + "." + digits.substr(static_cast<size_t>(e + 1));
    }
  } else if (e < 0 && e >= -7) {
    body = "." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
  } else {
    body = digits.substr(0, 1);
    if (n > 1) body += "." + digits.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    body += ex;
  }
  return sign + body + " ";
}

std::vector<std::string> ChartFileLines(const ChartFile& c) {
  const bool two = c.kind == kind::kBar2;
  const bool pie = c.kind == kind::kPie;
  std::vector<std::string> out;
  out.push_back(std::to_string(c.kind));
  out.push_back(c.measureCaption);
  out.push_back(std::to_string(c.table.items.size()));
  out.push_back(two ? "2" : "1");
  out.push_back(std::to_string(pie ? 0 : c.axis.maximum));
  out.push_back(std::to_string(pie ? 0 : c.axis.minimum));
  out.push_back(std::to_string(pie ? 0 : c.axis.step));
  for (const Item& item : c.table.items) out.push_back(NumberText(item.a));
  if (two)
    for (const Item& item : c.table.items) out.push_back(NumberText(item.b));
  out.push_back(two ? "" : c.categoryCaption);
  for (const Item& item : c.table.items) out.push_back(item.label);
  out.push_back(c.legendCaption);
  out.push_back(two ? c.seriesA : ".");
  if (two) out.push_back(c.seriesB);
  out.push_back(c.title);
  out.push_back(" ");
  return out;
}

services::Result<void> WriteChartFile(const ChartFile& chart) {
  const std::string temporary = services::ResolveDosName(kTemporaryFile);
  auto removeTemporary = [&] {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
  };
  bool written = false;
  try {
    written = services::WriteTextLines(temporary, ChartFileLines(chart), /*append=*/false) &&
              services::Guarded([&] {
                std::error_code ec;
                std::filesystem::rename(temporary, services::ResolveDosName(kChartFile), ec);
                return ec.value();
              });
  } catch (const services::Abandoned&) {
    removeTemporary();
    throw;
  }
  if (!written) {
    removeTemporary();
    return services::Fail("VLGRPH.DAT could not be written");
  }
  return {};
}

}  // namespace graphdata
