#pragma once
// What the graph compiler reads of the standard summary files (MM-YYYY.SUM): the lines that
// begin with a graph's key text, the item name after it and the measure's value field.
#include <string>
#include <string_view>
#include <vector>

#include "graphdata/graphs.h"

namespace graphdata {

// The measure's columns of a line read as a number; 0 when the line is shorter or holds none.
double ValueField(std::string_view line, const Measure& m);

struct SummaryMatch {
  std::string item;  // the 9 characters after the key text (fewer on a short line)
  double value = 0;  // the measure's value field
  double goal = 0;   // with a goal line: the value field of the line after
};

// The lines of one summary file that belong to a graph: none when the file is not whole
// (exchange::IsWholeSummary); otherwise each line but the last (the blank that closes it) that begins with the key text and whose
// value field is not 0. With goalLine the line after a match is its goal line and is not
// itself looked at.
std::vector<SummaryMatch> MatchSummaryLines(const std::vector<std::string>& lines,
                                            std::string_view keyText, const Measure& m,
                                            bool goalLine);

}  // namespace graphdata
