#pragma once
// Data-file sessions: one record file of the File menu opened with its form, browsed,
// searched, added to, changed, deleted from and printed, until Esc.
#include <string_view>

#include "mainlog/program.h"

namespace mainlog {

// The whole session on the record file NAME ("Ride", "Bike", ..., "MISC"); returns to the
// menu loop. Faults the error trap abandons unwind through it (services::Abandoned).
void RunDataFile(Vltrlog& p, std::string_view name);

// The form empty for a new record: the background again, record count + 1 as the current
// record, choice fields at record 0, today's date where a date field's first cell shows "?".
void StartNewRecord(forms::FormSession& s);

// The save question before a key leaves a changed form: 0 go on (nothing changed, or No),
// 1 stored, 2 Esc (the key is not carried out). ended is set when storing reached a limit.
int AskToSave(Vltrlog& p, bool& ended);

}  // namespace mainlog
