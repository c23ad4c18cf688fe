#pragma once
// The ride's view as lines of text: the heading, the figures, the laps, the profiles and the
// map. Dots are braille (UTF-8, for a terminal's own text) or half blocks (the PC character
// set, for the 80 x 25 screen) or plain dots (a terminal whose locale is not UTF-8); every
// other character is plain.
#include <string>
#include <vector>

#include "ridestudy/ride_study.h"

namespace ridestudy {

enum class Dots { kBraille, kHalfBlocks, kAscii };

struct ViewStyle {
  int width = 80;
  Dots dots = Dots::kBraille;
  int plotRows = 6;  // each profile; the map takes twice as many
};

std::vector<std::string> RideViewLines(const RideStudy& study, const ViewStyle& style);

}  // namespace ridestudy
