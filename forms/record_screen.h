#pragma once
// The record on screen: a record's fields shown in the form by display type, the numbers'
// pictures, and the screen text of a field read back.
#include <string>
#include <string_view>

#include "forms/session.h"
#include "services/result.h"

namespace forms {

void ShowRecord(FormSession& s, int slot, int r, int field);
// Shows one field of the open form from the cells (after a read); what ShowRecord does per field.
void ShowField(FormSession& s, int f, bool allFields);

// Writes a number into field f; false when refused (too wide for the field).
bool ShowNumber(const FormSession& s, int f, double value, int displayType);
// The text ShowNumber writes for width w, d decimals; empty when refused.
std::string NumberPicture(double value, int width, int decimals, int displayType);
std::string FieldText(int row, int first, int last);

// The field's screen text with "(" made "-" and every character other than
// "0123456789+-.EeDd" removed; the rest closes up and blanks fill the end.
std::string NumericText(int row, int first, int last);
std::string NumericTextOf(std::string_view text);
// A number read from the start of a text (blanks skipped); 0 when there is none.
double Val(std::string_view text);

// A screen of the general library, and the open form's background from the form library;
// the failure says why a screen was not shown. A session given no library draws nothing.
services::Result<void> ShowGeneralScreen(const SessionSetting& s, std::string_view name);
services::Result<void> ShowFormScreen(const FormSession& s);
// The program's key line on row 25, after a message there.
void ShowKeyLine(const SessionSetting& s);

}  // namespace forms
