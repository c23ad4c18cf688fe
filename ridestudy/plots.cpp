#include "ridestudy/plots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "console/cp437.h"
#include "console/terminal/narrow_glyphs.h"
#include "ridestudy/geo.h"
#include "ridestudy/ride_summary.h"

namespace ridestudy {
namespace {

std::optional<double> Value(const TrackSample& s, Profile p) {
  switch (p) {
    case Profile::kElevation:
      if (s.altitude) return *s.altitude * kFeetPerMetre;
      return std::nullopt;
    case Profile::kSpeed:
      if (s.speed) return *s.speed * 3600 / kMetresPerMile;
      return std::nullopt;
    case Profile::kHeartRate:
      if (s.heartRate) return *s.heartRate;
      return std::nullopt;
    case Profile::kPower:
      if (s.power) return *s.power;
      return std::nullopt;
  }
  return std::nullopt;
}

// A round length of at most `most` miles: 1, 2 or 5 times a power of ten.
double RoundMiles(double most) {
  if (!(most > 0)) return 0;
  const double ten = std::pow(10.0, std::floor(std::log10(most)));
  for (double m : {5.0, 2.0, 1.0})
    if (m * ten <= most) return m * ten;
  return ten;
}

}  // namespace

std::string ProfileName(Profile p) {
  switch (p) {
    case Profile::kElevation: return "Elevation (ft)";
    case Profile::kSpeed: return "Speed (mph)";
    case Profile::kHeartRate: return "Heart rate (bpm)";
    case Profile::kPower: return "Power (W)";
  }
  return "";
}

std::vector<std::optional<double>> MilesAlong(const Track& t) {
  std::vector<std::optional<double>> miles(t.samples.size());
  std::optional<double> along;  // metres
  const TrackSample* lastPlace = nullptr;
  for (size_t i = 0; i < t.samples.size(); ++i) {
    const TrackSample& s = t.samples[i];
    if (s.distance) {
      along = s.distance;
    } else if (s.latitude && s.longitude) {
      if (lastPlace) along = along.value_or(0) + Haversine(*lastPlace->latitude, *lastPlace->longitude, *s.latitude, *s.longitude);
      else if (!along) along = 0;
    }
    if (s.latitude && s.longitude) lastPlace = &s;
    if (along) miles[i] = *along / kMetresPerMile;
  }
  return miles;
}

std::optional<Plot> DrawProfile(const Track& t, Profile p, int cols, int rows) {
  if (cols < 1 || rows < 1) return std::nullopt;
  const auto miles = MilesAlong(t);
  double first = 0, last = 0, low = 0, high = 0;
  bool any = false;
  for (size_t i = 0; i < t.samples.size(); ++i) {
    const auto v = Value(t.samples[i], p);
    if (!v || !miles[i]) continue;
    if (!any) first = last = *miles[i], low = high = *v;
    first = std::min(first, *miles[i]), last = std::max(last, *miles[i]);
    low = std::min(low, *v), high = std::max(high, *v);
    any = true;
  }
  if (!any || !(last > first)) return std::nullopt;
  // Power, speed and heart rate rise from 0; elevation fills the height.
  if (p != Profile::kElevation) low = std::min(low, 0.0);
  if (!(high > low)) high = low + 1;
  Plot plot;
  plot.canvas = charts::DotCanvas(cols, rows);
  plot.low = low, plot.high = high, plot.miles = last - first;
  const int w = plot.canvas.Width(), h = plot.canvas.Height();
  std::vector<double> sum(static_cast<size_t>(w), 0);
  std::vector<int> n(static_cast<size_t>(w), 0);
  for (size_t i = 0; i < t.samples.size(); ++i) {
    const auto v = Value(t.samples[i], p);
    if (!v || !miles[i]) continue;
    const int x = std::min(w - 1, static_cast<int>((*miles[i] - first) / (last - first) * w));
    sum[static_cast<size_t>(x)] += *v, ++n[static_cast<size_t>(x)];
  }
  std::optional<int> lastX, lastY;
  for (int x = 0; x < w; ++x) {
    if (n[static_cast<size_t>(x)] == 0) continue;
    const double mean = sum[static_cast<size_t>(x)] / n[static_cast<size_t>(x)];
    const int y = static_cast<int>(std::lround((mean - low) / (high - low) * (h - 1)));
    if (lastX) plot.canvas.Line(*lastX, *lastY, x, y);
    else plot.canvas.Set(x, y);
    lastX = x, lastY = y;
  }
  return plot;
}

std::optional<Plot> DrawMap(const Track& t, int cols, int rows) {
  if (cols < 1 || rows < 1) return std::nullopt;
  double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
  bool any = false;
  for (const TrackSample& s : t.samples) {
    if (!s.latitude || !s.longitude) continue;
    if (!any) minLat = maxLat = *s.latitude, minLon = maxLon = *s.longitude;
    minLat = std::min(minLat, *s.latitude), maxLat = std::max(maxLat, *s.latitude);
    minLon = std::min(minLon, *s.longitude), maxLon = std::max(maxLon, *s.longitude);
    any = true;
  }
  if (!any || (maxLat == minLat && maxLon == minLon)) return std::nullopt;
  Plot plot;
  plot.canvas = charts::DotCanvas(cols, rows);
  const int w = plot.canvas.Width(), h = plot.canvas.Height();
  // Metres of a degree east and north at the middle of the track; a dot is square.
  const double r = std::numbers::pi / 180;
  const double northMetres = kEarthRadius * r;
  const double eastMetres = northMetres * std::cos((minLat + maxLat) / 2 * r);
  const double across = (maxLon - minLon) * eastMetres, up = (maxLat - minLat) * northMetres;
  const double metresPerDot = std::max(across / (w - 1), up / (h - 1));
  // Centred both ways.
  const double x0 = ((w - 1) - across / metresPerDot) / 2, y0 = ((h - 1) - up / metresPerDot) / 2;
  std::optional<int> lastX, lastY;
  for (const TrackSample& s : t.samples) {
    if (!s.latitude || !s.longitude) continue;
    const int x = static_cast<int>(std::lround(x0 + (*s.longitude - minLon) * eastMetres / metresPerDot));
    const int y = static_cast<int>(std::lround(y0 + (*s.latitude - minLat) * northMetres / metresPerDot));
    if (lastX && (*lastX != x || *lastY != y)) plot.canvas.Line(*lastX, *lastY, x, y);
    else if (!lastX) plot.canvas.Set(x, y);
    lastX = x, lastY = y;
  }
  const double milesPerCell = metresPerDot * 2 / kMetresPerMile;
  plot.miles = RoundMiles(milesPerCell * std::max(1, cols / 3));
  plot.scaleCells = std::max(1, static_cast<int>(std::lround(plot.miles / milesPerCell)));
  return plot;
}

std::vector<std::string> BrailleLines(const charts::DotCanvas& c) {
  std::vector<std::string> lines(static_cast<size_t>(c.Rows()));
  for (int r = 0; r < c.Rows(); ++r)
    for (int col = 0; col < c.Cols(); ++col) console::AppendUtf8(lines[static_cast<size_t>(r)], c.Bits(r, col) ? c.Braille(r, col) : U' ');
  return lines;
}

std::vector<std::string> AsciiLines(const charts::DotCanvas& c) {
  std::vector<std::string> lines(static_cast<size_t>(c.Rows()));
  for (int r = 0; r < c.Rows(); ++r)
    for (int col = 0; col < c.Cols(); ++col)
      lines[static_cast<size_t>(r)] += c.Bits(r, col) ? console::AsciiOfCodePoint(c.Braille(r, col)) : ' ';
  return lines;
}

std::vector<std::string> HalfBlockLines(const charts::DotCanvas& c) {
  // Dots rows 0-1 of a cell are its upper half, rows 2-3 its lower half.
  constexpr uint8_t kUpper = 0x01 | 0x08 | 0x02 | 0x10, kLower = 0x04 | 0x20 | 0x40 | 0x80;
  std::vector<std::string> lines(static_cast<size_t>(c.Rows()));
  for (int r = 0; r < c.Rows(); ++r)
    for (int col = 0; col < c.Cols(); ++col) {
      const uint8_t b = c.Bits(r, col);
      const bool up = b & kUpper, down = b & kLower;
      lines[static_cast<size_t>(r)] += up && down ? '\xDB' : up ? '\xDF' : down ? '\xDC' : ' ';
    }
  return lines;
}

}  // namespace ridestudy
