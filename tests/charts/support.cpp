/*
 * Supplies the chart tests with fonts, chart data and ready screens, built from the sources in the
 * repository so that no compiled font has to exist beforehand. Fonts take two paths from the same
 * text: parsed in memory for a screen, or compiled to bytes and written to a folder for code that
 * loads them from files. Problems with a font are reported as failures of the running test.
 */
#include "tests/charts/support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/mkdata/format_gfn.h"

namespace chartstest {

// Compiles a font at its first use and keeps it for the process. References stay valid because a
// std::map does not move its elements. A font that fails to compile is stored empty, so the
// failure is reported once.
const charts::Font& SourceFont(const std::string& name) {
  static std::map<std::string, charts::Font> fonts;
  auto it = fonts.find(name);
  if (it != fonts.end()) return it->second;
  std::string text = testdir::ReadFile(std::string(VLTR_SOURCE_DIR) + "/data/fonts/" + name + ".txt");
  auto font = charts::CompileFontText(text);
  EXPECT_TRUE(font) << name << ": " << font.message();
  return fonts[name] = font ? *font : charts::Font{};
}

void WriteFonts(const std::filesystem::path& dir) {
  for (std::string name : {"EGA.GFN", "CGA.GFN"}) {
    auto bytes = mkdata::CompileFont(
        testdir::ReadFile(std::string(VLTR_SOURCE_DIR) + "/data/fonts/" + name + ".txt"));
    // ASSERT_TRUE returns from this function only, so the caller goes on even when a font was not
    // written.
    ASSERT_TRUE(bytes) << bytes.message();
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
}

std::string ChartText(int kind, const std::string& caption, int maximum, int minimum, int step,
                      const std::vector<std::vector<double>>& series,
                      const std::vector<std::string>& labels, const std::string& category,
                      const std::string& legend, const std::vector<std::string>& names,
                      const std::string& title) {
  std::ostringstream out;
  auto line = [&](const std::string& s) { out << s << "\r\n"; };
  line(std::to_string(kind));
  line(caption);
  line(std::to_string(labels.size()));
  line(std::to_string(series.size()));
  line(std::to_string(maximum));
  line(std::to_string(minimum));
  line(std::to_string(step));
  for (const auto& s : series)
    for (double v : s) {
      char buf[32];
      // A number that is not negative gets a space in place of the sign, and all get one behind:
      // 12.5 becomes " 12.5 " and -3 becomes "-3 ".
      std::snprintf(buf, sizeof buf, "%s%g ", v < 0 ? "" : " ", v);
      line(buf);
    }
  line(category);
  for (const auto& l : labels) line(l);
  line(legend);
  for (const auto& n : names) line(n);
  line(title);
  line(" ");
  return out.str();
}

charts::ChartScreen MakeScreen(int detected) {
  charts::ChartScreen cs;
  charts::SetUpScreen(cs, detected);
  cs.font = SourceFont(detected == 1 || detected == 4 ? "CGA.GFN" : "EGA.GFN");
  return cs;
}

}  // namespace chartstest
