#pragma once
// A data form held in memory for the report fuzz targets: one field of each kind a report
// formats, selects or sorts on.
#include "report/dataform.h"

namespace rptfuzz {

inline report::DataForm FuzzForm() {
  report::DataForm form;
  form.base = "FUZZ";
  form.fields.resize(1);
  struct F {
    const char* name;
    int type, width, decimals;
  } fields[] = {{"NAME    ", 1, 12, 0}, {"MILES   ", 4, 4, 1}, {"RDATE   ", 6, 2, 0},
                {"COUNT   ", 3, 2, 0},  {"COST    ", 10, 8, 2}, {"TOTAL   ", 5, 8, 3},
                {"PHONE   ", 7, 10, 0}, {"ZIP     ", 9, 9, 0},  {"RBIKE   ", 13, 2, 0},
                {"DAYFIRST", 15, 2, 0}, {"FLAG    ", 14, 1, 0}};
  int offset = 1;
  for (const F& f : fields) {
    report::FieldDef d;
    d.name = f.name;
    d.type = d.displayType = f.type;
    d.width = f.width;
    d.decimals = f.decimals;
    d.offset = offset;
    d.row = 1;
    d.first = 1;
    d.last = 10;
    offset += f.width;
    form.fields.push_back(d);
  }
  form.recordLength = offset;
  return form;
}

}  // namespace rptfuzz
