#pragma once
// vltrlog --ride DATE [--csv] and vltrlog --load [FROM [TO]] [--csv]: the ride's view and the
// fitness and fatigue of the log as text, read beside vltrlog at its menu as --export is.
#include <optional>
#include <string>
#include <vector>

namespace mainlog {

// The days as typed (one; none to two) and whether --csv was given; png, when not empty, is
// the file that takes the pictures of the day's recording (a second ride's FILE-2.png ...).
// The exit status: 0 when done, 1 when the logbook cannot be read or a picture not written,
// 2 for a day that is none.
int RunRideCommand(const std::vector<std::string>& days, bool csv, const std::string& png = "");
int RunLoadCommand(const std::vector<std::string>& days, bool csv);

// A day typed as MM-DD-YYYY or YYYY-MM-DD; none when it is neither.
std::optional<int> DayArgument(const std::string& text);

}  // namespace mainlog
