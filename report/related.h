#pragma once
// The look-up forms of a data form (the files its choice and look-up fields refer to: bikes,
// routes, the list files), loaded and linked, and their records read once per run into
// memory, so that a report joins names without a read per row.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/dataform.h"
#include "records/record_file.h"
#include "services/result.h"

namespace report {

struct RelatedForms {
  std::vector<DataForm> forms;
  std::vector<records::FileView> files;  // by form; filled by ReadRelatedFiles

  // Record r of look-up form k; empty when there is no such record.
  std::span<const uint8_t> Record(int k, int r) const;
  // The look-up record of a type 11 field: the first whose matched field equals the
  // field's value over the shorter of the two widths; 0 when none.
  int FindByValue(const FieldDef& link, std::span<const uint8_t> record);

 private:
  struct ValueMap {
    int form = 0;
    size_t width = 0;
    std::unordered_map<std::string, int> first;  // value -> the first record holding it
  };
  std::vector<ValueMap> byValue_;
};

// The look-up forms named by the data form's fields of types 11 to 13 (at most 5), loaded
// and linked; fields of types 11 and 12 take the type of the field they refer to. A missing
// look-up form is the not-found message.
services::Result<void> LinkRelatedForms(DataForm& form, RelatedForms& related);

// Reads the look-up forms' record files; one that does not exist counts as empty.
services::Result<void> ReadRelatedFiles(RelatedForms& related);

}  // namespace report
