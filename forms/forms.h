#pragma once
// The forms engine: form definitions in the form table, record files bound to the
// field-value table, look-up files, choice lists, showing and storing records.
//
// Everything a data-file session holds lives in one FormSession owned by the program. The
// session is a key loop around the engine: OpenForm and LoadIndexes (index.h), then
// NewBlankRecord or ShowRecord, then VisitField and NextField (editor.h) field after field
// until an exit that NextField does not take (function keys, Esc), which the session
// handles: StoreRecord (F2), ClearField (F5), StartCriteriaEntry (F9), SearchKey and
// LookupSearchKey (Shift-F4, Shift-F3), LeaveCriteriaEntry (Esc while criteria are
// entered; search.h), and SaveIndexes when it ends.
//
// One header per concern; this one brings them all.
#include "forms/cells.h"
#include "forms/form_definition.h"
#include "forms/record_file.h"
#include "forms/record_screen.h"
#include "forms/session.h"
#include "forms/storing.h"
