#include "report/run.h"

#include <algorithm>
#include <cstdio>

#include "records/installed.h"
#include "report/output.h"
#include "records/record_file.h"
#include "services/files.h"
#include "services/text.h"

namespace report {

namespace {

// A report definition is a small text: anything larger is not one.
constexpr size_t kMaxDefinitionBytes = 1 << 20;

services::Result<std::string> ReadText(const std::string& name) {
  auto text = services::ReadWholeFile(name, kMaxDefinitionBytes);
  if (text) return text;
  switch (text.failure().number) {
    case 53: return services::Fail(NotFoundMessage(name));
    case services::kFileTooLarge: return services::Fail(name + " is too large for a report specification.");
    default: return services::Fail(name + " cannot be read.");
  }
}

}  // namespace

services::Result<void> ReadDefinition(ReportRun& run) {
  if (!services::FileExists(run.name)) return services::Fail(NotFoundMessage(run.name));
  auto text = ReadText(run.name);
  if (!text) return text.failure();
  auto parsed = ParseReportDefinition(*text, run.name);
  if (!parsed) return parsed.failure();
  run.definition = std::move(*parsed);
  if (auto missing = MissingItems(run.definition); !missing.empty())
    return services::Fail(missing[0] + "\n" + missing[1]);
  return {};
}

services::Result<void> ReadLayout(ReportRun& run, std::string_view owner) {
  run.definition.destination = services::Trim(run.definition.destination);
  run.sections = SplitLayout(run.definition.layoutLines, owner, "\r\n");
  if (run.sections.data.empty()) return services::Fail(std::string(kNoDataTemplate));
  return {};
}

services::Result<void> LoadForms(ReportRun& run) {
  auto loaded = LoadDataForm(WithoutExtension(run.definition.dataFile));
  if (!loaded) return loaded.failure();
  run.form = std::move(*loaded);
  return LinkRelatedForms(run.form, run.related);
}

services::Result<void> ReadRecords(ReportRun& run) {
  auto data = ReadRecordFile(run.form.base + ".DAT", run.form.recordLength);
  if (!data) return data.failure();
  run.data = std::move(*data);
  return ReadRelatedFiles(run.related);
}

std::string LeftOutNote(const ReportRun& run) {
  return records::LeftOutNote(services::FileStem(run.form.base) + ".DAT", run.data.Beyond(), "the report");
}

std::string CutShortNote(const ReportRun& run) {
  const auto& files = run.related.files;
  if (!run.data.CutShort() && std::none_of(files.begin(), files.end(), [](const auto& f) { return f.CutShort(); }))
    return {};
  return "A file of the report was cut short by another program while the report read it: "
         "the report is not complete. Run it again.";
}

services::Result<void> FinishOutput(const ReportRun& run, ReportOutput& out) {
  if (const std::string cut = CutShortNote(run); !cut.empty()) {
    out.Abandon();
    return services::Fail(cut);
  }
  return CloseOutput(out);
}

services::Result<void> PlanReport(ReportRun& run, const TypedValues* typed, std::string_view today) {
  const ReportDefinition& d = run.definition;
  run.table = DefaultCriteria(run.form);
  if (auto r = ParseCriteria(d.criteria, run.form, typed, today, run.table); !r) return r;
  const bool noCriteriaText = d.criteria.find_first_not_of(' ') == std::string::npos;
  // The criteria form is the data file's own: what was typed selects.
  if (typed && noCriteriaText &&
      services::Upper(run.form.base).find(services::Upper(services::FileStem(d.formName))) != std::string::npos)
    CriteriaFromTypedValues(*typed, run.form, run.table);
  auto plan = InterpretFields(d, run.form);
  if (!plan) return plan.failure();
  run.plan = std::move(*plan);
  return {};
}

services::Result<bool> SelectStage(ReportRun& run, const SelectProgress& progress) {
  auto selected = SelectRecords(run.form, run.data, run.table, progress);
  if (!selected) return selected.failure();
  run.matches = std::move(selected->matches);
  return !selected->stopped;
}

services::Result<void> SortStage(ReportRun& run, const SortOptions& options) {
  if (run.plan.key1.field == 0 || run.matches.empty()) return {};
  return SortMatches(run.form, run.data, run.plan.key1, run.plan.key2, run.matches, options);
}

void FillHeader(ReportRun& run, const TypedValues* typed, std::string_view today, std::string_view now) {
  run.header.today = std::string(today);
  run.header.now = std::string(now);
  run.header.formValues.clear();
  for (const std::string& ref : run.definition.formReferences) {
    std::string v;
    if (!typed || !typed->Lookup(ref, v)) v.clear();
    run.header.formValues.push_back(services::Trim(v));
  }
}

std::string OwnerName() {
  // SYSTEM.DAT record 1: the status byte, then the owner's 30 characters.
  std::string name(30, ' ');
  if (!services::FileExists("SYSTEM.DAT")) return name;
  namespace personal = records::personal;
  auto system = records::ReadWholeFile(std::string(personal::kFile) + ".DAT", personal::kLength);
  if (!system || system->Count() < 1) return name;
  const std::string_view text = system->Record(1).Text(personal::kOwner);
  name.replace(0, text.size(), text);
  for (char& c : name)
    if (c == '\0') c = ' ';
  return name;
}

}  // namespace report
