#pragma once
// The chart's layout from the compiled items: one common label width, and the value axis
// (maximum, minimum and a step that divides the range into four).
#include "graphdata/items.h"

namespace graphdata {

// Labels shorter than this would say nothing on the chart.
constexpr int kMinLabelWidth = 3;

// The width every label is cut or padded to: the average length of the labels that are not
// empty, at least 3; for all charts but the pie no more than 36 div n when the labels would
// take more than 40 columns, and on a CGA display no more than 20 div n past 20 columns.
int LabelWidth(const ItemTable& table, bool pie, bool cgaDisplay);

// Every label cut or blank-padded to the width.
void FitLabels(ItemTable& table, int width);

struct Axis {
  long maximum = 0, minimum = 0, step = 0;
};

// The value axis over the values A, rounded to the unit (1 for average speeds, else 10),
// with a step of a quarter of the range in whole units.
Axis ScaleAxis(const ItemTable& table, int unit);

}  // namespace graphdata
