#pragma once
// The recording drawn in text: profiles against distance and the track as a map, as dots
// of braille cells (2 x 4 a cell), or of half blocks for a screen of the PC character set.
#include <optional>
#include <string>
#include <vector>

#include "charts/graphics/dot_canvas.h"
#include "ridestudy/track.h"

namespace ridestudy {

enum class Profile { kElevation, kSpeed, kHeartRate, kPower };
inline constexpr Profile kProfiles[] = {Profile::kElevation, Profile::kSpeed, Profile::kHeartRate,
                                        Profile::kPower};
// "Elevation (ft)", "Speed (mph)" ...
std::string ProfileName(Profile p);

struct Plot {
  charts::DotCanvas canvas{1, 1};
  double low = 0, high = 0;  // the values of the bottom and top dot rows (profiles)
  double miles = 0;          // distance across (profiles); the scale's length (map)
  int scaleCells = 0;        // map: cells the scale of `miles` spans
};

// Miles from the start at each sample: the device's distance, else along the positions;
// none for a sample before the first that has either.
std::vector<std::optional<double>> MilesAlong(const Track& track);

// The channel against distance, each column of dots the mean of its samples; none when the
// recording lacks the channel or the distance.
std::optional<Plot> DrawProfile(const Track& track, Profile p, int cols, int rows);
// The positions, north up, one scale for both directions; none without two positions apart.
std::optional<Plot> DrawMap(const Track& track, int cols, int rows);

// The canvas as lines of UTF-8 braille, and as lines of the PC character set's half blocks
// (a cell is two dots high and one wide: a dot of either half column marks it).
std::vector<std::string> BrailleLines(const charts::DotCanvas& c);
std::vector<std::string> HalfBlockLines(const charts::DotCanvas& c);
// Plain ASCII, for a terminal whose locale is not UTF-8: a cell with dots is a ".".
std::vector<std::string> AsciiLines(const charts::DotCanvas& c);

}  // namespace ridestudy
