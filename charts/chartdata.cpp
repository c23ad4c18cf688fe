// Reading the chart data file: the file's own reader (exchange/chart_data), with the pie's
// title taking its measure caption as its last line.
#include "charts/chart.h"

namespace charts {
namespace {

services::Result<ChartData> WithPieTitle(services::Result<ChartData> read) {
  if (read && read->kind == exchange::chart_kind::kPie) read->title += "_" + read->measureCaption;
  return read;
}

}  // namespace

services::Result<ChartData> ParseChartData(std::string_view text) {
  return WithPieTitle(exchange::ParseChartData(text));
}

services::Result<ChartData> ReadChartDataFile(std::string_view name) {
  return WithPieTitle(exchange::ReadChartDataFile(name));
}

}  // namespace charts
