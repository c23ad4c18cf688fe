#pragma once
// Helpers of the chart tests: fonts compiled from data/fonts, a scratch directory, chart
// data text.
#include <filesystem>
#include <string>
#include <vector>

#include "charts/chart.h"

namespace chartstest {

std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);
// The compiled font of data/fonts/<name>.txt (EGA.GFN or CGA.GFN).
const charts::Font& SourceFont(const std::string& name);
// Writes EGA.GFN and CGA.GFN into dir.
void WriteFonts(const std::filesystem::path& dir);

// A fresh directory under the test temp folder, made current while the object lives.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name);
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_, previous_;
};

// Chart data text in the layout of the graph data compiler (CR LF lines).
std::string ChartText(int kind, const std::string& caption, int maximum, int minimum, int step,
                      const std::vector<std::vector<double>>& series,
                      const std::vector<std::string>& labels, const std::string& category,
                      const std::string& legend, const std::vector<std::string>& names,
                      const std::string& title);

// A screen for the adapter with the source font loaded.
charts::ChartScreen MakeScreen(int detected);

}  // namespace chartstest
