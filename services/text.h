#pragma once
// The small text helpers every part of the suite uses: words, lines, blanks, upper case.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The words of a text: runs of characters between blanks and tabs.
std::vector<std::string> SplitWords(std::string_view text);

// The lines of a text, split at "\n" with a "\r" before it dropped; a last line without
// "\n" is a line, an empty text has none.
std::vector<std::string> SplitLines(std::string_view text);

// The text without its leading and trailing blanks.
std::string Trim(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);
std::string TrimRight(std::string_view text);

// ASCII letters upper-cased (lower-cased); every other byte stays.
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
// Whether two texts are the same but for the case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);

// n blanks (none for n below 1).
std::string Blanks(int n);
// The text filled with blanks to width; a longer text stays whole.
std::string PadRight(std::string text, int width);

}  // namespace services
