#pragma once
// Storing: the form on the screen taken into slot 1's record and written.
#include "forms/session.h"
#include "services/result.h"

namespace forms {

// The notice (the screen flashes, the notice tone), every field of the form from the screen
// into the cells, the index keys, and record r written (WriteRecord's failures).
services::Result<void> StoreRecord(FormSession& s, int r);

}  // namespace forms
