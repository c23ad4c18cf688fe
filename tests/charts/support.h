#pragma once
// Helpers of the chart tests: fonts compiled from data/fonts, chart data text.
#include <filesystem>
#include <string>
#include <vector>

#include "charts/chart.h"
#include "tests/support/temp_dir.h"

namespace chartstest {

// The compiled font of data/fonts/<name>.txt (EGA.GFN or CGA.GFN).
const charts::Font& SourceFont(const std::string& name);
// Writes EGA.GFN and CGA.GFN into dir.
void WriteFonts(const std::filesystem::path& dir);

// Chart data text in the layout of the graph data compiler (CR LF lines).
std::string ChartText(int kind, const std::string& caption, int maximum, int minimum, int step,
                      const std::vector<std::vector<double>>& series,
                      const std::vector<std::string>& labels, const std::string& category,
                      const std::string& legend, const std::vector<std::string>& names,
                      const std::string& title);

// A screen for the adapter with the source font loaded.
charts::ChartScreen MakeScreen(int detected);

}  // namespace chartstest
