// Fuzz target: a criteria text of any content, parsed against a form of every field kind
// and tried on a record; the parser must stay inside the text and the table.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "report/criteria.h"
#include "report/select.h"
#include "tests/fuzz/report_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const report::DataForm form = rptfuzz::FuzzForm();
  report::TypedValues typed;
  typed.form = &form;
  typed.text.assign(form.fields.size(), "12");
  typed.choice.assign(form.fields.size(), 2);
  report::CriteriaTable table = report::DefaultCriteria(form);
  if (!report::ParseCriteria(text, form, &typed, "12-24-2026", table)) return 0;
  if (table.fields.size() != form.fields.size()) __builtin_trap();
  std::vector<uint8_t> record(form.recordLength, ' ');
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 37);
  for (int alt = 0; alt < table.alternatives; ++alt)
    (void)report::RecordMatches(form, table, alt, record);
  return 0;
}
