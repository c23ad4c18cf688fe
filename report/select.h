#pragma once
// Selecting the records of the data file that meet the criteria: a scan in record order,
// through an index where one applies, deleted records never taken. What the scan shows
// while it works is the caller's: it reports its progress through callbacks.
#include <functional>
#include <string_view>
#include <vector>

#include "report/criteria.h"
#include "report/dataform.h"
#include "records/record_file.h"
#include "services/result.h"

namespace report {

struct SelectProgress {
  std::function<void(int records, std::string_view file)> begin;  // before the scan
  std::function<bool(int record, int found)> tick;  // every 20th record; false stops the scan
  std::function<void(int found)> end;               // after a scan that was not stopped
};

struct Selection {
  std::vector<int> matches;  // record numbers in file order
  bool stopped = false;      // the scan was stopped (Esc): matches is empty
};

// The records of data (the form's record file, read whole) that meet the criteria.
services::Result<Selection> SelectRecords(const DataForm& form, const records::FileView& data,
                                          const CriteriaTable& table,
                                          const SelectProgress& progress = {});

// Whether one record meets one alternative of the criteria (exposed for the tests).
bool RecordMatches(const DataForm& form, const CriteriaTable& table, int alternative,
                   std::span<const uint8_t> record);

}  // namespace report
