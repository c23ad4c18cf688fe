#pragma once
// The record count of a form that OpenForm opened, or -1 when it could not be opened: what
// most tests of the engine compare.
#include "forms/record_file.h"

namespace forms {

inline int RecordsOf(const services::Result<OpenedForm>& opened) {
  return opened ? opened->records : -1;
}

}  // namespace forms
