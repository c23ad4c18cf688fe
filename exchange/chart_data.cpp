#include "exchange/chart_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "services/files.h"
#include "services/output_file.h"
#include "services/text.h"

namespace exchange {
namespace {

constexpr size_t kMaxFileBytes = 4 << 20;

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

// The lines of the text, read in order; each failure names the line.
class Lines {
 public:
  explicit Lines(std::string_view text) : lines_(services::SplitLines(text)) {}
  size_t Left() const { return lines_.size() - next_; }
  services::Result<std::string> Text() {
    if (next_ >= lines_.size())
      return services::Fail("the file ends early, at line " + std::to_string(next_ + 1));
    return lines_[next_++];
  }
  // A number, leading blanks skipped; blanks may follow it.
  services::Result<double> Number() {
    auto line = Text();
    if (!line) return line.failure();
    const char* s = line->c_str();
    while (*s == ' ' || *s == '\t') ++s;
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    bool ok = end != s && std::isfinite(v);
    if (ok)
      for (const char* p = end; *p; ++p)
        if (*p != ' ' && *p != '\t') ok = false;
    // Hexadecimal and the like are not numbers of this file.
    for (const char* p = s; ok && p < end; ++p)
      if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' ||
            *p == '+' || *p == 'e' || *p == 'E'))
        ok = false;
    if (!ok) return services::Fail("line " + std::to_string(next_) + " is not a number");
    return v;
  }
  // A whole number of 16 bits, a half to the even neighbour.
  services::Result<int> Whole(const char* what) {
    auto v = Number();
    if (!v) return v.failure();
    if (*v < kSmallestWhole || *v > kLargestWhole)
      return services::Fail(std::string("the ") + what + " on line " + std::to_string(next_) +
                            " is out of range");
    return static_cast<int>(std::nearbyint(*v));
  }
  // n lines of text.
  services::Result<std::vector<std::string>> Texts(size_t n) {
    std::vector<std::string> out(n);
    for (std::string& line : out) {
      auto text = Text();
      if (!text) return text.failure();
      line = std::move(*text);
    }
    return out;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// The seven lines of the head.
services::Result<ChartData> ParseHead(Lines& in) {
  ChartData d;
  struct Whole {
    int* into;
    const char* what;
  } wholes[] = {{&d.kind, "chart kind"}, {nullptr, nullptr}, {&d.items, "item count"},
                {&d.series, "series count"}, {&d.maximum, "maximum"}, {&d.minimum, "minimum"},
                {&d.step, "step"}};
  for (const Whole& w : wholes) {
    if (!w.into) {
      auto caption = in.Text();
      if (!caption) return caption.failure();
      d.measureCaption = std::move(*caption);
      continue;
    }
    auto v = in.Whole(w.what);
    if (!v) return v.failure();
    *w.into = *v;
  }
  return d;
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

std::vector<std::string> ChartDataLines(const ChartData& c) {
  std::vector<std::string> out;
  for (int whole : {c.kind}) out.push_back(std::to_string(whole));
  out.push_back(c.measureCaption);
  for (int whole : {c.items, c.series, c.maximum, c.minimum, c.step})
    out.push_back(std::to_string(whole));
  for (float v : c.values) out.push_back(NumberText(v));
  out.insert(out.end(), c.category.begin(), c.category.end());
  out.insert(out.end(), c.legend.begin(), c.legend.end());
  out.push_back(c.title);
  out.push_back(" ");
  return out;
}

services::Result<void> WriteChartData(const ChartData& chart) {
  std::string text;
  for (const std::string& line : ChartDataLines(chart)) text += line + "\r\n";
  // Compiled anew for every chart: no sync.
  return services::ReplaceFile(services::ResolveDosName(kChartDataFile), text,
                               services::Durability::kCompiled);
}

services::Result<ChartData> ParseChartData(std::string_view text) {
  Lines in(text);
  auto head = ParseHead(in);
  if (!head) return head;
  ChartData d = std::move(*head);
  const bool table = d.kind == chart_kind::kBar2 || d.kind == chart_kind::kLine;
  if (d.kind != chart_kind::kBar1 && d.kind != chart_kind::kPie && !table) return d;
  if (d.items < 1) return services::Fail("the item count is " + std::to_string(d.items));
  if (table && d.series < 1) return services::Fail("the series count is " + std::to_string(d.series));
  if (!table) d.series = 1;
  const size_t count = static_cast<size_t>(d.items) * static_cast<size_t>(d.series);
  if (count > in.Left())
    return services::Fail("the file ends early: " + std::to_string(count) + " values are announced");
  d.values.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    auto v = in.Number();
    if (!v) return v.failure();
    if (std::fabs(*v) > std::numeric_limits<float>::max())
      return services::Fail("a value is out of range");
    d.values.push_back(static_cast<float>(*v));
  }
  auto category = in.Texts(static_cast<size_t>(d.items) + 1);
  if (!category) return category.failure();
  d.category = std::move(*category);
  // One series has two legend lines as well (the caption and "."); only the line and the
  // grouped bar chart draw a legend.
  auto legend = in.Texts(table ? static_cast<size_t>(d.series) + 1 : 2);
  if (!legend) return legend.failure();
  if (table) d.legend = std::move(*legend);
  auto title = in.Text();
  if (!title) return title.failure();
  d.title = std::move(*title);
  return d;
}

services::Result<ChartData> ReadChartDataFile(std::string_view name) {
  auto text = services::ReadWholeFile(name, kMaxFileBytes);
  if (!text) {
    switch (text.failure().number) {
      case 53: return services::Fail("the file is missing");
      case services::kFileTooLarge: return services::Fail("the file is too large to be chart data");
      default: return services::Fail("the file cannot be read");
    }
  }
  return ParseChartData(*text);
}

services::Result<void> CheckChartData(const ChartData& data) {
  if (data.kind == chart_kind::kBar1 || data.kind == chart_kind::kBar2 ||
      data.kind == chart_kind::kLine) {
    if (data.maximum <= data.minimum || data.step <= 0 ||
        (data.maximum - data.minimum) / data.step < 1)
      return services::Fail("the value axis from " + std::to_string(data.minimum) + " to " +
                            std::to_string(data.maximum) + " in steps of " +
                            std::to_string(data.step) + " is empty");
  }
  return {};
}

}  // namespace exchange
