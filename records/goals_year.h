#pragma once
// Which year a record of GOALS.DAT holds goals for: the one rule by which the summaries and
// the goal charts find the goals of a year.
#include "records/codec.h"

namespace records {

// The year text read as a whole number: blanks (and the zeros of a record never written)
// around it and leading zeros allowed; 0 when it is no number.
int GoalsYear(const RecordView& goals);

}  // namespace records
