#include "ridestudy/ride_view.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "ridestudy/plots.h"

namespace ridestudy {
namespace {

std::string Format(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

std::string Or(const std::optional<double>& v, const char* format, const char* none = "--") {
  return v ? Format(format, *v) : none;
}
std::string Or(const std::optional<int>& v, const char* format) {
  return v ? Format(format, *v) : "--";
}

std::string Pad(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The recording's start in the local time zone, as the log dates rides.
std::string StartText(double utc) {
  const std::time_t t = static_cast<std::time_t>(utc);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "--";
  char text[64];
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  std::snprintf(text, sizeof text, "%02d-%02d-%04d %d:%02d %s", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, hour, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
  return text;
}

void AddPlot(std::vector<std::string>& out, const Plot& plot, Dots dots) {
  const auto lines = dots == Dots::kBraille      ? BrailleLines(plot.canvas)
                     : dots == Dots::kHalfBlocks ? HalfBlockLines(plot.canvas)
                                                 : AsciiLines(plot.canvas);
  for (const std::string& l : lines) out.push_back("  " + l);
}

void AddFigures(std::vector<std::string>& out, const RideStudy& s) {
  const PowerFigures& f = s.figures;
  out.push_back("Moving " + (s.times.movingSeconds ? ClockText(*s.times.movingSeconds) : "--") +
                "   Elapsed " + (s.times.elapsedSeconds ? ClockText(*s.times.elapsedSeconds) : "--"));
  out.push_back("Normalized power " + Or(f.normalizedPower, "%.0f W") + "   Intensity " +
                Or(f.intensity, "%.2f") + "   Training stress " + Or(f.trainingStress, "%.0f"));
  out.push_back("Best efforts     5 s   1 min   5 min  20 min  60 min");
  std::string power = "  power (W)  ";
  for (const auto& b : f.bestPower) power += Pad(Or(b, "%.0f"), 6) + "  ";
  out.push_back(power);
  out.push_back("  heart rate 20 min " + Or(f.bestHeartRate, "%.0f bpm"));
}

void AddLaps(std::vector<std::string>& out, const RideStudy& s) {
  out.push_back(" Lap     Time   Miles    mph    HR  Power  Cad  Climb ft");
  int n = 0;
  for (const LapRow& l : s.laps) {
    std::string row = Pad(std::to_string(++n), 4) + Pad(ClockText(l.seconds), 9) +
                      Pad(Or(l.miles, "%.2f"), 8) + Pad(Or(l.mph, "%.1f"), 7) +
                      Pad(Or(l.heartRate, "%.0f"), 6) + Pad(Or(l.power, "%.0f"), 7) +
                      Pad(Or(l.cadence, "%.0f"), 5) + Pad(Or(l.climbFeet, "%.0f"), 10);
    out.push_back(row);
  }
}

}  // namespace

std::vector<std::string> RideViewLines(const RideStudy& s, const ViewStyle& style) {
  std::vector<std::string> out;
  const int plotCols = std::max(10, style.width - 4);
  out.push_back("Load " + Format("%.0f", s.load.load) + " from " + std::string(LoadSourceName(s.load.source)) +
                "   Thresholds of the day " + Or(s.threshold.power, "%.0f W") + ", " +
                Or(s.threshold.heartRate, "%.0f bpm"));
  if (!s.track) {
    out.push_back("No recording is kept for this ride: its load comes from its fields.");
    return out;
  }
  const Track& t = *s.track;
  out.push_back("Device " + (t.device.empty() ? std::string("unknown") : t.device) + "   Start " +
                (t.start ? StartText(*t.start) : std::string("--")));
  AddFigures(out, s);
  out.push_back("");
  AddLaps(out, s);
  for (Profile p : kProfiles) {
    const auto plot = DrawProfile(t, p, plotCols, style.plotRows);
    if (!plot) continue;
    out.push_back("");
    out.push_back(ProfileName(p) + Format(" %.0f", plot->low) + Format(" to %.0f", plot->high) +
                  Format(" over %.1f miles", plot->miles));
    AddPlot(out, *plot, style.dots);
  }
  if (const auto map = DrawMap(t, plotCols, style.plotRows * 2)) {
    out.push_back("");
    std::string scale = "Map, north up   |" + std::string(static_cast<size_t>(std::max(0, map->scaleCells - 2)), '-') + "|";
    out.push_back(scale + Format(" %g mi", map->miles));
    AddPlot(out, *map, style.dots);
  }
  return out;
}

}  // namespace ridestudy
