#pragma once
// The form screen's field editor: the line editor, composite and choice fields, two-value
// fields, the moves from field to field, the Yes/No chooser and the form loop's visit.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "services/calendar.h"

namespace console {
struct KeyEvent;
}

namespace forms {

// Exit-key table: row 0 the allowed character range (lowest, highest); rows 1-19 the
// ordinary codes (column 0) and scan codes (column 1) of the keys that end editing.
using ExitKeys = std::array<std::array<int, 2>, 20>;
ExitKeys StandardExitKeys();
void SetAllowed(ExitKeys& keys, int lowest, int highest);
// The allowed range of a display type.
void AllowedRange(int displayType, int& lowest, int& highest);

// What an editor reports: exit code 1 for an ordinary key (the key text tells which), or
// the scan code of an extended key.
struct EditExit {
  int code = 0;
  std::string key;  // the ordinary key (codes from 9 up); empty for extended keys
  bool IsKey(int c) const { return code == 1 && key.size() == 1 && static_cast<unsigned char>(key[0]) == c; }
};

// Edits columns first..last of the cursor's row until an exit key, a move out of the
// field, or typing past its end. insertMode lasts from one call to the next. confirmsMove:
// the cursor came here by typing past the end of the field (or part) before, so that an
// Enter or Tab pressed first only confirms that move and is not taken.
// separators: the field is a part of a composite picture, whose "-" and "/" are the
// picture's own: one typed ends the part (moves on), one typed right after the part before
// moved on by itself is passed over, so a date typed as 03-01-2026 lands in its parts.
void EditLine(bool& fieldChanged, EditExit& exit, const ExitKeys& keys, int first, int last,
              bool& insertMode, bool confirmsMove = false, bool separators = false);
// The first key in a field the cursor came to by typing past the end of the one before: an
// Enter or Tab there only confirms that move, and true says to pass it over. Any key spends
// confirmsMove.
bool OnlyConfirmsMove(bool& confirmsMove, const console::KeyEvent& k);
// Whether an editor ended because a character was typed past the field's end (or a
// two-value field took its value): the form moved on by itself.
bool MovedOnItsOwn(const EditExit& exit);

struct Part {
  int first, last;
};
// The parts of a composite field of a display type starting at column a.
std::vector<Part> CompositeParts(int displayType, int a);
// Edits a composite field part by part; F5 blanks the current part and clears formChanged.
void EditParts(bool& fieldChanged, EditExit& exit, const ExitKeys& keys,
               const std::vector<Part>& parts, bool& insertMode, bool& formChanged,
               bool confirmsMove = false);

// A date field's text: records::kNoDate for the empty template, else services::CheckDate (the
// text normalised, its DaySerial or services::kNotADate).
int CheckDate(std::string& text, bool dayFirst = false);

// The Yes/No chooser at the cursor: 1 Yes, 0 No, 2 Esc; answer 1 starts on Yes.
int AskYesNo(std::string_view question, int answer);

// The question before a changed form is dropped, on row 25: BeepError, row 25 blanked from
// column 2 to lastColumn in attribute 11, "This form has changed!  Do you want to save it
// now?" at column 7 starting on Yes. 1 Yes, 0 No, 2 Esc. The caller redraws its key line.
int AskSaveChangedForm(int lastColumn = 79);

// Edits field f of the open form by its display type (step 4 of the form loop);
// confirmsMove as for EditLine.
EditExit EditField(FormSession& s, int f, bool& fieldChanged, bool confirmsMove = false);

// F5 in a field: its characters are blanked, a choice field stores record 0, and
// form-changed is cleared; on a look-up field a look-up search under way starts anew.
void ClearField(FormSession& s, int f);

// The field an exit moves to (cursorColumn for Up and Down), or 0 when the exit is not a
// field move and goes to the session.
int NextField(const FormSession& s, int f, const EditExit& exit, int cursorColumn);

// One visit of field f (the form loop's steps 1 to 7). previous is the exit of the field
// visited before, used again to pass over a protected field. The session's computed fields
// run through computeFields.
struct Visit {
  EditExit exit;
  int cursorColumn = 0;
  bool changed = false;
};
Visit VisitField(FormSession& s, int f, const Visit& previous);

}  // namespace forms
