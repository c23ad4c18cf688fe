#pragma once
// Putting the selected records into key order: up to two keys, each ascending or
// descending, compared by the field's class. Up to 4999 records are sorted in memory; more
// are sorted in runs of 4999 saved as run files ($QPass1.Tmp, ...) and merged. The run
// files belong to the sort that made them and are gone when it returns, however it ends.
#include <functional>
#include <string_view>
#include <vector>

#include "report/dataform.h"
#include "records/record_file.h"
#include "services/result.h"

namespace report {

constexpr int kMaxChunk = 4999;

struct SortKey {
  int field = 0;  // 0: no key
  bool descending = false;
};

struct SortOptions {
  int chunk = kMaxChunk;  // records per run
  // What the sort is doing, for the status box: a line of text and the box row (2 to 4)
  // it belongs on ("Sorting 26000 records in 6 passes", "Processing pass 2. . .", ...).
  std::function<void(int row, std::string_view text)> step;
};

// Reorders the match list (record numbers of data) by the keys.
services::Result<void> SortMatches(const DataForm& form, const records::FileView& data, SortKey key1,
                                   SortKey key2, std::vector<int>& matches,
                                   const SortOptions& options = {});

}  // namespace report
