// Fuzz target: a report specification file of any content. Parsing, the completeness
// check, the layout sections and the reading of the field entries must hold to their
// tables, and a report over no records must lay out whatever the layout holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/layout.h"
#include "report/run.h"
#include "report/definition.h"
#include "tests/fuzz/report_form.h"

namespace {

class NullOutput : public report::ReportOutput {
 public:
  bool Write(std::string_view text) override {
    bytes += text.size();
    return bytes < (1u << 24);
  }
  bool BeforeRecord(int, int) override { return true; }
  size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto definition = report::ParseReportDefinition(text, "FUZZ.RPT");
  if (!definition) return 0;
  if (definition->fieldEntries.size() > report::kMaxFieldEntries ||
      definition->otherLines.size() > report::kMaxOtherLines ||
      definition->layoutLines.size() > report::kMaxLayoutLines ||
      definition->headerKinds.size() > report::kMaxHeaderFields)
    __builtin_trap();
  (void)report::MissingItems(*definition);
  report::ReportRun run;
  run.definition = *definition;
  run.sections = report::SplitLayout(definition->layoutLines, "Owner", "\r\n");
  run.form = rptfuzz::FuzzForm();
  auto plan = report::InterpretFields(*definition, run.form);
  if (!plan) return 0;
  if (plan->groupFields.size() > report::kMaxGroups) __builtin_trap();
  run.plan = *plan;
  run.header = report::HeaderValues{"12-24-2026", "10:00:00", {"a", "b"}};
  NullOutput out;
  (void)report::PrintReport(run, out);
  return 0;
}
