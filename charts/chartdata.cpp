// Reading the chart data file: the file's own reader (exchange/chart_data), with the pie's
// title taking its measure caption as its last line.
#include "charts/chart.h"

namespace charts {
namespace {

bool Take(services::Result<ChartData> read, ChartData& data, std::string& error) {
  if (!read) {
    error = read.message();
    return false;
  }
  data = std::move(*read);
  if (data.kind == exchange::chart_kind::kPie) data.title += "_" + data.measureCaption;
  return true;
}

}  // namespace

bool ParseChartData(std::string_view text, ChartData& data, std::string& error) {
  return Take(exchange::ParseChartData(text), data, error);
}

bool ReadChartDataFile(std::string_view name, ChartData& data, std::string& error) {
  return Take(exchange::ReadChartDataFile(name), data, error);
}

bool CheckChartData(const ChartData& data, std::string& error) {
  if (auto drawable = exchange::CheckChartData(data); !drawable) {
    error = drawable.message();
    return false;
  }
  return true;
}

}  // namespace charts
