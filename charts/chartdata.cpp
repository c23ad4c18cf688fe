// Reading the chart data file in the order the graph data compiler writes it.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "charts/chart.h"
#include "services/files.h"
#include "services/text.h"

namespace charts {
namespace {

constexpr size_t kMaxFileBytes = 4 << 20;

class Lines {
 public:
  explicit Lines(std::string_view text) : lines_(services::SplitLines(text)) {}
  size_t Left() const { return lines_.size() - next_; }
  size_t Number() const { return next_ + 1; }
  bool Text(std::string& out, std::string& error) {
    if (next_ >= lines_.size()) {
      error = "the file ends early, at line " + std::to_string(Number());
      return false;
    }
    out = lines_[next_++];
    return true;
  }
  // A number, leading blanks skipped; blanks may follow it.
  bool Number(double& out, std::string& error) {
    std::string line;
    if (!Text(line, error)) return false;
    const char* s = line.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    bool ok = end != s && std::isfinite(v);
    if (ok)
      for (const char* p = end; *p; ++p)
        if (*p != ' ' && *p != '\t') ok = false;
    // Hexadecimal and the like are not numbers of this file.
    for (const char* p = s; ok && p < end; ++p)
      if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' ||
            *p == '+' || *p == 'e' || *p == 'E'))
        ok = false;
    if (!ok) {
      error = "line " + std::to_string(next_) + " is not a number";
      return false;
    }
    out = v;
    return true;
  }
  bool Whole(int& out, int low, int high, const char* what, std::string& error) {
    double v;
    if (!Number(v, error)) return false;
    if (v < low || v > high) {
      error = std::string("the ") + what + " on line " + std::to_string(next_) + " is out of range";
      return false;
    }
    out = NearestEven(v);
    return true;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

}  // namespace

bool ParseChartData(std::string_view text, ChartData& data, std::string& error) {
  Lines in(text);
  ChartData d;
  if (!in.Whole(d.kind, -32768, 32767, "chart kind", error)) return false;
  if (!in.Text(d.measureCaption, error)) return false;
  if (!in.Whole(d.items, -32768, 32767, "item count", error)) return false;
  if (!in.Whole(d.series, -32768, 32767, "series count", error)) return false;
  if (!in.Whole(d.maximum, -32768, 32767, "maximum", error)) return false;
  if (!in.Whole(d.minimum, -32768, 32767, "minimum", error)) return false;
  if (!in.Whole(d.step, -32768, 32767, "step", error)) return false;
  const bool table = d.kind == 2 || d.kind == 5;
  if (d.kind != 1 && d.kind != 4 && !table) {
    data = std::move(d);
    return true;
  }
  if (d.items < 1) {
    error = "the item count is " + std::to_string(d.items);
    return false;
  }
  if (table && d.series < 1) {
    error = "the series count is " + std::to_string(d.series);
    return false;
  }
  const int seriesRead = table ? d.series : 1;
  const size_t count = static_cast<size_t>(d.items) * seriesRead;
  if (count > in.Left()) {
    error = "the file ends early: " + std::to_string(count) + " values are announced";
    return false;
  }
  d.values.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    double v;
    if (!in.Number(v, error)) return false;
    if (std::fabs(v) > std::numeric_limits<float>::max()) {
      error = "a value is out of range";
      return false;
    }
    d.values.push_back(static_cast<float>(v));
  }
  if (!table) d.series = 1;
  d.category.resize(static_cast<size_t>(d.items) + 1);
  for (auto& line : d.category)
    if (!in.Text(line, error)) return false;
  if (table) {
    d.legend.resize(static_cast<size_t>(d.series) + 1);
    for (auto& line : d.legend)
      if (!in.Text(line, error)) return false;
  } else {
    std::string dropped;
    for (int k = 0; k < 2; ++k)
      if (!in.Text(dropped, error)) return false;
  }
  if (!in.Text(d.title, error)) return false;
  if (d.kind == 4) d.title += "_" + d.measureCaption;
  data = std::move(d);
  return true;
}

bool ReadChartDataFile(std::string_view name, ChartData& data, std::string& error) {
  std::ifstream in(services::ResolveDosName(name), std::ios::binary);
  if (!in) {
    error = "the file is missing";
    return false;
  }
  std::string text;
  char buf[8192];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
      error = "the file is too large to be chart data";
      return false;
    }
  }
  return ParseChartData(text, data, error);
}

bool CheckChartData(const ChartData& data, std::string& error) {
  if (data.kind == 1 || data.kind == 2 || data.kind == 5) {
    if (data.maximum <= data.minimum || data.step <= 0 ||
        (data.maximum - data.minimum) / data.step < 1) {
      error = "the value axis from " + std::to_string(data.minimum) + " to " +
              std::to_string(data.maximum) + " in steps of " + std::to_string(data.step) +
              " is empty";
      return false;
    }
  }
  return true;
}

}  // namespace charts
