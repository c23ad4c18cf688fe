#pragma once
// Plain text files of the installed data (.RPT report specifications, the ride form texts)
// and criteria-form screen images (.SCR) as text.
//
// A text file's source is the file itself in UTF-8 (every character one of code page 437,
// e.g. the slot character of a report layout as "≡"); each line, the last one included,
// ends with CR LF in the file. Nothing is a comment: every line is part of the file.
//
// A .SCR file is either a text file (the ride forms VLRIDE.SCR and VLRIDEI.SCR) or a
// criteria-form screen image: a memory image whose block is the screen byte offset of its
// first row (a multiple of 160) followed by the cell words of whole rows. The source of an
// image is a form source or screen-library text whose first screen block, from column 1 of
// its first row to column 80 of its last, is the picture (vll_text.h); a .SCR source that
// begins with "#" or "screen " is such a source, any other is a text file.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mkdata {

std::vector<uint8_t> CompileText(std::string_view text);
std::string DumpText(std::span<const uint8_t> bytes);

std::vector<uint8_t> CompileScr(std::string_view text);
std::string DumpScr(std::span<const uint8_t> bytes);

}  // namespace mkdata
