/*
 * Picks the lines of one summary file that belong to a graph and turns each into an item name, a
 * value and, when asked, the goal from the line after it.
 */
#include "graphdata/summary_file.h"

#include "forms/forms.h"

namespace graphdata {

double ValueField(std::string_view line, const Measure& m) {
  return forms::Val(exchange::FigureText(line, m.columns));
}

std::vector<SummaryMatch> MatchSummaryLines(const std::vector<std::string>& lines,
                                            std::string_view keyText, const Measure& m,
                                            bool goalLine) {
  std::vector<SummaryMatch> matches;
  if (!exchange::IsWholeSummary(lines)) return matches;
  const size_t last = lines.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    const std::string& line = lines[i];
    // A line shorter than the key text compares unequal, so the substr below starts inside the
    // line.
    if (line.compare(0, keyText.size(), keyText) != 0) continue;
    const double value = ValueField(line, m);
    if (value == 0) continue;
    SummaryMatch match;
    match.item = line.substr(keyText.size(), 9);
    match.value = value;
    if (goalLine) {
      // The index stays in range: i was below last, so this reads the closing line at the
      // furthest.
      ++i;  // the goal line is read at once, whatever it holds
      match.goal = ValueField(lines[i], m);
    }
    matches.push_back(std::move(match));
  }
  return matches;
}

}  // namespace graphdata
