#pragma once
// A recording's load figures as kept beside it: "L1 seconds normalized-power squares", a
// figure the recording lacks as "-". The mark names what the figures mean; figures under
// another mark (an older or newer program's) are not taken, and the recording is read instead.
#include <optional>
#include <string>
#include <string_view>

#include "ridestudy/ride_load.h"

namespace ridestudy {

inline constexpr std::string_view kLoadFiguresMark = "L1";

std::string LoadFiguresText(const LoadFigures& figures);
// None for another mark or text that is not what LoadFiguresText writes.
std::optional<LoadFigures> ParseLoadFigures(std::string_view text);

}  // namespace ridestudy
