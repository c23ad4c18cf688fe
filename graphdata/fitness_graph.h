#pragma once
// Graph 17, "Fitness and Fatigue": fitness, fatigue and form at the end of each month of a
// year (up to today in the year under way), three lines of one chart, from every ride's load.
#include <string>

#include "exchange/chart_data.h"
#include "ridestudy/fitness.h"
#include "ridestudy/recording_shelf.h"
#include "services/result.h"

namespace graphdata {

constexpr int kFitnessGraph = 17;

struct FitnessChartTexts {
  std::string title, legendCaption, categoryCaption;
};

// The chart of the days given (day by day, from before the year's first day to at least the
// last month shown); months after `today` are left out. Fails when no day of the year has a
// load, fitness or fatigue.
services::Result<exchange::ChartData> FitnessChartOf(const std::vector<ridestudy::DayLoad>& days, int year,
                                                     int today, const FitnessChartTexts& texts);

// The logbook's: RIDE.DAT and the thresholds of the current directory, and the kept
// recordings of the shelf (null: the loads come from the rides' fields).
services::Result<exchange::ChartData> CompileFitnessChart(int year, const FitnessChartTexts& texts,
                                                          const ridestudy::RecordingShelf* shelf);

}  // namespace graphdata
