#pragma once
// One report run as stages over one structure: the report definition read and checked, its
// layout, the data form with its look-up forms and all their records read once, the
// criteria, the selection, the sort, the print. Each stage draws nothing: failures come back
// as Result, progress through the callbacks of selection and sorting. vlrpt's dialogue (the
// destination, the criteria form, the status box, the exit prompt) runs between them.
#include <string>
#include <string_view>
#include <vector>

#include "report/criteria.h"
#include "report/dataform.h"
#include "report/definition.h"
#include "report/layout.h"
#include "records/record_file.h"
#include "report/related.h"
#include "report/select.h"
#include "report/sort.h"
#include "services/result.h"

namespace report {

struct ReportRun {
  std::string name;              // the report definition file (.RPT)
  ReportDefinition definition;
  bool append = false;           // a file destination is added to
  LayoutSections sections;
  DataForm form;                 // the data file's form, look-up fields linked
  RelatedForms related;          // the look-up forms and their records
  records::FileView data;        // the data file's records
  CriteriaTable table;
  ReportPlan plan;
  std::vector<int> matches;      // selected, then sorted, record numbers
  HeaderValues header;
};

// Reads and checks the report definition run.name: the not-found message, a parse failure, or
// the two lines of an incomplete definition.
services::Result<void> ReadDefinition(ReportRun& run);

// Splits the layout (owner's name in the header); fails when there is no data template.
services::Result<void> ReadLayout(ReportRun& run, std::string_view owner);

// The data form and its look-up forms, linked; their records are read by ReadRecords.
services::Result<void> LoadForms(ReportRun& run);
// The data file and the look-up files, each read whole once. A record file that does not
// exist yet but whose form does is an empty file, and is not created by reading it.
services::Result<void> ReadRecords(ReportRun& run);

// What the run leaves out of the data file, for the rider: the records past the 32,767 a
// record file holds ("RIDE.DAT: 1 record past ..."); empty when nothing.
std::string LeftOutNote(const ReportRun& run);
// When a record file was cut short under the run (by a program that keeps no logbook lock):
// what to tell the rider; empty when none was.
std::string CutShortNote(const ReportRun& run);
// Puts the printed output in place (CloseOutput), unless a record file was cut short under the
// run: then the output is abandoned, so a replaced file keeps the previous report and a file
// added to ends where it did, and the note is the failure.
services::Result<void> FinishOutput(const ReportRun& run, ReportOutput& out);

// The criteria of the report definition (with what was typed into the criteria form, or none)
// and the columns, group fields and sort keys of its field entries.
services::Result<void> PlanReport(ReportRun& run, const TypedValues* typed, std::string_view today);

// Selects the records; false when the progress callback stopped the scan.
services::Result<bool> SelectStage(ReportRun& run, const SelectProgress& progress = {});
// Sorts the matches by the plan's keys.
services::Result<void> SortStage(ReportRun& run, const SortOptions& options = {});

// The header values: today, the time, the typed values of the header's form references.
void FillHeader(ReportRun& run, const TypedValues* typed, std::string_view today, std::string_view now);

// The owner's name of SYSTEM.DAT record 1 (blanks when there is none).
std::string OwnerName();

}  // namespace report
