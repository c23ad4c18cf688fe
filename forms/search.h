#pragma once
// Record search by example: criteria entry after F9, the match-range dialog, the search of
// the open file through its first usable index, and the look-up search.
#include <string>

#include "forms/editor.h"
#include "forms/forms.h"

namespace forms {

constexpr double kOpenLow = -999999999999.0;
constexpr double kOpenHigh = 999999999999.0;

// The match-range dialog for a number or date field (the cursor on its first cell).
EditExit MatchRange(EditorState& s, int f, int displayType, Criteria& c);
// Criteria of text-kind and composite fields from the screen (f = 0: all fields); for a
// single field also of number and date fields.
void CollectCriteria(FormSession& s, int f, Criteria& c);

// One row of the search table.
struct SearchRow {
  int field = 0;
  int displayType = 0;
  bool usesIndex = false;
  int slot = 0, key = 0, keyMode = 0;
};
// The search table of a set of criteria; at most one row uses an index. For a look-up
// search, lookupSlot is the look-up file's slot and lookupField its field.
std::vector<SearchRow> BuildSearchTable(const FormSession& s, const Criteria& c);
// Whether a record of the slot's buffer satisfies one row (text rules or range).
bool RowMatches(const FormSession& s, const Criteria& c, int criterionField, int valueField,
                int slot, int displayType, bool lookup);

// Finds the next matching record of the open file from r in direction d and shows it.
// True when one was found (r is then that record).
bool SearchRecords(FormSession& s, int& r, int direction, int count, const Criteria& c);
// Finds the next record of field f's look-up file that matches f's look-up criterion from
// p, and fills the form from it. True when found.
bool LookupSearch(FormSession& s, int& p, int direction, int count, int f);

// F9: criteria entry starts (the caller has asked to save).
void StartCriteriaEntry(FormSession& s);
// Shift-F4 (+1) / Shift-F3 (-1) in mode 1 or 2: the search of the open file.
void SearchKey(FormSession& s, int direction);
// Shift-F4 / Shift-F3 while on look-up field f in mode 3 or 4.
void LookupSearchKey(FormSession& s, int f, int direction);
// Leaving a changed look-up field outside mode 1: a new look-up search.
void StartLookupSearch(FormSession& s, int f);
// Esc while criteria are entered: the record shown before comes back and searching ends.
void LeaveCriteriaEntry(FormSession& s);
// Esc in criteria entry, and F6: searching ends (mode and remembered mode 0).
void EndSearching(EditorState& s);

// The session's new blank record (set by the session; the engine's own default shows the
// form's background and stores record 0 in choice fields).
void NewBlankRecord(FormSession& s);

}  // namespace forms
