#pragma once
// The form definition of the file a report runs over, read for its record layout: field
// names, types, widths and offsets, decimals, indexes and look-up files. The report only
// reads forms; it never edits one.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/codec.h"
#include "records/record_file.h"
#include "services/result.h"

namespace report {

struct FieldDef {
  std::string name;        // 8 characters as stored (blank-padded)
  int type = 0;            // the stored type code
  int displayType = 0;     // 11 and 12: the type of the look-up field (once resolved)
  int width = 0;           // bytes in the record
  int offset = 0;          // byte offset in the record (the status byte is offset 0)
  int decimals = 0;
  int row = 0, first = 0, last = 0;
  bool indexed = false;
  records::Field codec;    // how its bytes are read (kept in step with displayType)
  std::string lookName;    // types 11-13: the look-up file's base name, trimmed
  int lookField = 0;       // types 11-13: the field of the look-up form shown or matched
  int lookForm = -1;       // index into the related forms once linked, else -1
  std::string Trimmed() const;  // the name without trailing blanks
};

struct DataForm {
  std::string base;        // the base name with its directory part, no extension
  int recordLength = 0;
  std::vector<FieldDef> fields;  // fields[0] is unused; 1..count
  int Count() const { return static_cast<int>(fields.size()) - 1; }
  // The field whose name equals the name padded with blanks to 8 characters; 0 when none.
  int Find(std::string_view name) const;
};

// The form of a base name (directory part kept): BASE.FRM. The failure names the file.
services::Result<DataForm> LoadDataForm(std::string_view base);

// The message for every missing file: "File: NAME not found!  Cannot continue."
std::string NotFoundMessage(std::string_view name);


// The file name without its extension (the directory part kept).
std::string WithoutExtension(std::string_view fileName);

// Sets the type a look-up field shows (the type of the field it refers to).
void SetDisplayType(FieldDef& f, int type);

// A record file read whole through the records module (at most 32,767 records). A file
// that does not exist yet is empty, and reading never creates it.
services::Result<records::FileView> ReadRecordFile(std::string_view name, int recordLength);

// Stored values of a field in a record buffer, through the record codec (bytes past the
// record read as zeros).
int16_t FieldInt(const FieldDef& f, std::span<const uint8_t> record);
double FieldReal(const FieldDef& f, std::span<const uint8_t> record);  // 4 single, 5/10 double
std::string_view FieldBytes(const FieldDef& f, std::span<const uint8_t> record);
// The field's value as a number by its display type (text converted like Val).
double FieldNumber(const FieldDef& f, std::span<const uint8_t> record);

bool IsTextLike(int type);   // 1, 2, 7, 8, 9, 14, 16
bool IsIntegerType(int type);  // 3, 6, 13
bool IsRealType(int type);     // 4, 5, 10

}  // namespace report
