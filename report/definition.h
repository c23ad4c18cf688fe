#pragma once
// Report specification files (NAME.RPT): the definition section read key by key into a
// report definition, the layout section kept as lines, the completeness check, and the
// layout lines divided into the seven sections.
#include <string>
#include <string_view>
#include <vector>

#include "services/result.h"

namespace report {

// Table limits of a report definition; a file that exceeds one is refused with a message.
constexpr int kMaxFieldEntries = 150;
constexpr int kMaxTotals = 150;
constexpr int kMaxHeaderFields = 6;
constexpr int kMaxFormReferences = 150;
constexpr int kMaxOtherLines = 10;
constexpr int kMaxLayoutLines = 200;
constexpr int kMaxGroups = 10;
constexpr unsigned char kSlotChar = 240;

struct TotalEntry {
  int entry = 0;      // the field entry (1-based) whose column it totals
  int kind = 0;       // 0 Total, 1 Average
  std::string field;  // the field name
};

struct ReportDefinition {
  std::string dataFile;
  std::string destination;
  std::string formName;
  std::string format;
  std::string initCodes;
  std::string uninitCodes;
  int pageSize = 0;
  std::string criteria;
  std::vector<std::string> fieldEntries;
  std::vector<TotalEntry> totals;
  std::vector<std::string> headerKinds;     // "Today ", "Now ", "Page ", "Form; "
  std::vector<std::string> formReferences;  // field names of the criteria form
  std::vector<std::string> otherLines;
  std::string misc;
  std::string chainTarget;
  bool chain = false;
  std::vector<std::string> layoutLines;
};

// Reads a whole report specification (CR LF or LF lines). Fails only when a table limit is
// exceeded; the message names the file.
services::Result<ReportDefinition> ParseReportDefinition(std::string_view text, std::string_view fileName);

// The completeness check: empty when the definition can run, else the two lines to show
// ("Incomplete or damaged report file.  " and "Missing - ...").
std::vector<std::string> MissingItems(const ReportDefinition& definition);

struct LayoutSections {
  std::string pageHeader, groupHeader, data, groupTotals, groupFooter, reportTotals, pageFooter;
};

// Divides the layout lines into sections, each line followed by eol; the first run of 30
// carets in a line is replaced by the owner's name (30 characters).
LayoutSections SplitLayout(const std::vector<std::string>& lines, std::string_view ownerName,
                           std::string_view eol);

// The message when the layout gives no data template.
constexpr std::string_view kNoDataTemplate =
    "Field layout is missing.  The report file has no .Data section.";

// The first word of a field entry: its text up to and including the first blank.
std::string FirstWord(std::string_view entry);
// Whether text occurs in the list at a position after its first character (the "~..." tests).
bool InWordList(std::string_view list, std::string_view text);

}  // namespace report
