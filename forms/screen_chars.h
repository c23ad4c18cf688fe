#pragma once
// Characters of the form's fields read and written on the screen, keeping each cell's
// attribute: what the editors share.
namespace forms {

char ScreenChar(int row, int col);
void PutChar(int row, int col, char c);
void BlankSpan(int row, int first, int last);

}  // namespace forms
