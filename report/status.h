#pragma once
// The report's screens while it works: the status box, text at a place, numbers as the
// messages write them, and the check for a waiting Esc that leaves other keys waiting.
#include <string>
#include <string_view>

namespace report {

// A single-line frame over rows 1 to 5 in attribute 48, row 6 shaded from column 3, the
// cursor hidden.
void DrawStatusBox();
// A double-line frame over rows 1 to 3, full width, in the attribute.
void DrawDoubleFrame(int attr);
void WriteAt(int row, int col, std::string_view text, int attr);
// A number as the messages write it: a leading blank unless negative.
std::string Num(long n);
// True when Esc was typed; every other key typed stays queued for after the work.
bool EscWaiting();

}  // namespace report
