#pragma once
// Putting the selected records into key order: up to two keys, each ascending or
// descending, compared by the field's class. Up to 4999 records are sorted in memory; more
// are sorted in runs of 4999 saved as run files ($QPass1.Tmp, ...) and merged, so that
// memory stays bounded on any logbook. The run files are gone on every way out.
#include <vector>

#include "report/dataform.h"
#include "services/result.h"

namespace report {

constexpr int kMaxChunk = 4999;

struct SortKey {
  int field = 0;  // 0: no key
  bool descending = false;
};

struct SortOptions {
  int chunk = kMaxChunk;  // records per run
  bool screen = true;     // the status box and its messages
};

// Reorders the match list (record numbers) by the keys.
services::Result<void> SortMatches(const DataForm& form, SortKey key1, SortKey key2,
                                   std::vector<int>& matches, const SortOptions& options);

// Removes every run file of the current directory.
void RemoveRunFiles();

}  // namespace report
