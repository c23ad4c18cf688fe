#include "graphdata/summary_file.h"

#include <cstdio>

#include "forms/forms.h"

namespace graphdata {

std::string SummaryFileName(int month, int year) {
  char name[32];
  std::snprintf(name, sizeof name, "%02d-%04d.SUM", month, year);
  return name;
}

double ValueField(std::string_view line, const Measure& m) {
  const size_t first = static_cast<size_t>(m.firstColumn - 1);
  if (line.size() <= first) return 0;
  return forms::Val(line.substr(first, static_cast<size_t>(m.width)));
}

std::vector<SummaryMatch> MatchSummaryLines(const std::vector<std::string>& lines,
                                            std::string_view keyText, const Measure& m,
                                            bool goalLine) {
  std::vector<SummaryMatch> matches;
  if (lines.empty()) return matches;
  const size_t last = lines.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    const std::string& line = lines[i];
    if (line.compare(0, keyText.size(), keyText) != 0) continue;
    const double value = ValueField(line, m);
    if (value == 0) continue;
    SummaryMatch match;
    match.item = line.substr(keyText.size(), 9);
    match.value = value;
    if (goalLine) {
      ++i;  // the goal line is read at once, whatever it holds
      match.goal = ValueField(lines[i], m);
    }
    matches.push_back(std::move(match));
  }
  return matches;
}

}  // namespace graphdata
