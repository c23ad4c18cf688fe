#pragma once
// Form definitions (.FRM) and record files (.DAT) as text.
//
// A form source puts the form's field table and its screens side by side:
//
//   # a comment
//   form length 280                    the record length, status byte included
//   #      no name     at         width type      options
//   field   1 RDATE    3,12-21        2 date      index
//   field   2 BIKE     3,36-47        2 choice    look BIKE 1 index
//   field  15 AVGSPEED 6,62-66        4 single    dec 1 protected
//   field  30 AM       4,20-20        1 twovalue  values AP
//   colours a=1F b=70 ...              the screens' colour keys (screen-library syntax)
//   screen RIDE from 1,1 to 24,80      the form's background, then its help screen "!IDE",
//   |...|                              in the screen-library syntax (vll_text.h); they go
//   colours                            into the form library, not into the .FRM
//   |...|
//   end
//
// "at ROW,FIRST-LAST" is the field's place on the screen; the types are text, upper,
// integer, single, double, date, phone, ssn, zip, money, lookvalue, lookdisplay, choice,
// twovalue, dayfirst, digits (or their numbers 1-16). Options: "dec D" (decimals shown),
// "index" (an index is kept), "protected", "look FILE FIELD" (the look-up file and field),
// "values XY" (the two values of a two-value field). A name "-" is blank.
//
// Dumps of definitions not made here use further lines so that every byte comes back:
// "word INDEX VALUE" (a word the field lines do not give), "frm-words N" (block words when
// not 20 per field plus 20), "frm-tail HH" (an odd last byte) and "frm-header SEG OFF LEN".
//
// A record-file source: "length L", then one line per record, "record" and the record's
// L bytes between double quotes (code page 437 in UTF-8; \\, \" and \xHH escapes), and
// "tail" with the bytes of a last partial record, if any.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mkdata {

std::vector<uint8_t> CompileFrm(std::string_view text);
std::string DumpFrm(std::span<const uint8_t> bytes);
std::vector<uint8_t> CompileDat(std::string_view text);
std::string DumpDat(std::span<const uint8_t> bytes);

namespace frm {

// The colour declarations and screen blocks of a form source: its part of the form library.
std::string ScreenText(std::string_view formSource);
// The form library source of a set of form sources, their screens in the order given.
std::string LibraryText(const std::vector<std::string>& formSources);
// The names of a form's screens in the library: the form's name, and "!" + the name
// without its first character for its help screen.
std::string HelpScreenName(std::string_view formName);
// A whole form source from a form definition and the form's screens in a form library.
std::string DumpFormSource(std::span<const uint8_t> frmImage,
                           std::span<const uint8_t> libraryImage, std::string_view formName);

}  // namespace frm
}  // namespace mkdata
