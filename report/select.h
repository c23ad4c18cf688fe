#pragma once
// Selecting the records of the data file that meet the criteria: a scan in record order,
// through an index where one applies, deleted records never taken.
#include <vector>

#include "report/criteria.h"
#include "report/dataform.h"
#include "services/result.h"

namespace report {

struct SelectOptions {
  bool screen = true;  // the status box and counter, Esc polled every 20th record
};

// The matching record numbers in file order (empty when Esc stopped the search). The
// failure is the not-found message when the data file cannot be opened.
services::Result<std::vector<int>> SelectRecords(const DataForm& form, const CriteriaTable& table,
                                                 const SelectOptions& options);

// Whether one record meets one alternative of the criteria (exposed for the tests).
bool RecordMatches(const DataForm& form, const CriteriaTable& table, int alternative,
                   std::span<const uint8_t> record);

}  // namespace report
