// Fuzz target: a form definition of any content. Opening it must refuse what it cannot use
// with a message or the error trap, and what it accepts must show and store a record of the
// file without reading or writing outside the record.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "forms/forms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FreshFolder();
  fuzzing::FreshConsole();
  fuzzing::WriteFile("FUZZ.FRM", data, size);
  // A record file of two records of some length, whatever the form says.
  static const uint8_t records[200] = {' ', 'a', 'b', 'c', 1, 2, 3, 4, 5, 6, 7, 8};
  fuzzing::WriteFile("FUZZ.DAT", records, sizeof records);
  forms::FormSession s;
  const auto opened = forms::OpenForm(s, "FUZZ");
  const int count = opened ? opened->records : 0;
  if (count >= 1) {
    forms::ShowRecord(s, 1, 1, 0);
    for (int f = 1; f <= forms::FieldCount(s); ++f) (void)forms::FieldInfo(s, f);
    (void)forms::StoreRecord(s, count + 1);
  }
  forms::CloseForm(s);
  return 0;
}
