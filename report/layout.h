#pragma once
// Laying a report out: the field entries read into columns, group fields and sort keys;
// values formatted by type into their slots; group headers, totals and footers; page
// headers, page breaks and the count of lines on a page.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/dataform.h"
#include "report/related.h"
#include "report/sort.h"
#include "report/definition.h"
#include "services/result.h"

namespace report {

// One operation of an arithmetic tail: the operator and its operand, a number or the value
// of a field of the record.
struct TailStep {
  char op = '+';
  double constant = 0;
  int field = 0;  // 0: the constant
};

// An arithmetic tail read once: the steps up to its end (or the word "en").
struct Tail {
  bool present = false;  // the entry has a tail (even one of no steps)
  std::vector<TailStep> steps;
};
Tail CompileTail(std::string_view tail, const DataForm& form);

struct Column {
  int entry = 0;        // the field entry (1-based) it comes from
  int field = 0;        // 0: a related column
  std::string tail;     // the arithmetic tail ("* 1.6"), empty when none
  Tail steps;           // the same, read
  std::string related;  // what a related column prints ("RBIKE Field 2")
  int link = 0;         // a related column: the data form's field it goes through
  int linked = 0;       // and the field of the look-up form it prints
};

struct ReportPlan {
  std::vector<Column> columns;
  std::vector<int> groupFields;
  bool pagePerGroup = false;
  SortKey key1, key2;
};

// The sort keys, columns and group fields of the field entries. Fails with
// "Bad Field Name!  -->NAME" or when more than 10 group fields are named.
services::Result<ReportPlan> InterpretFields(const ReportDefinition& definition, const DataForm& form);

// The numeric picture of a slot w wide with d decimals filled with v; empty when the value
// does not fit (the slot then shows "%" throughout).
std::string FormatNumber(double v, int width, int decimals, int type);
// A number as text with a leading blank unless negative (a computed text column).
std::string NumberText(double v);
// The arithmetic tail applied to a value; fieldValue gives a named field's value (false:
// no such field, which counts as 0).
double ApplyTail(double value, std::string_view tail, const DataForm& form,
                 std::span<const uint8_t> record);
double ApplyTail(double value, const Tail& tail, const DataForm& form, std::span<const uint8_t> record);

// Lines of a section: the number of carriage returns in it.
int LineCount(std::string_view section);
// Body lines per page.
int BodyLines(int pageSize, const LayoutSections& s);

// Where the report goes. Write returns false to stop (Esc at the screen pager, a write
// that failed); BeforeRecord is called before each record (Esc, the counter).
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  virtual bool Write(std::string_view text) = 0;
  virtual bool BeforeRecord(int position, int count) = 0;
  // The report was given up: what it wrote is taken back where the destination allows.
  virtual void Abandon() {}
  // Whether a write failed (the destination's close says why).
  virtual bool WriteFailed() const { return false; }
};

struct HeaderValues {
  std::string today;                    // MM-DD-YYYY
  std::string now;                      // HH:MM:SS
  std::vector<std::string> formValues;  // the values of the header form references
};

enum class PrintEnd { kDone, kStopped };

struct ReportRun;

// Prints the run's matches (record numbers of its data, in order) through its layout.
services::Result<PrintEnd> PrintReport(ReportRun& run, ReportOutput& out);

}  // namespace report
