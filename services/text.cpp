/*
 * Text helpers that leave the caller's text unchanged and return a copy or a view of it. Trimming
 * looks at blanks only, while SplitWords breaks at tabs too. The case functions work byte by byte.
 */
#include "services/text.h"

#include <cctype>

namespace services {

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    // After trailing blanks i and j both stand at the end, and this test keeps an empty last word
    // out.
    if (j > i) words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string_view::npos) j = text.size();
    std::string_view line = text.substr(i, j - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // Goes past the line feed, or past the end when there was none. "a\r\n\nb" gives "a", "" and
    // "b"; a final line feed adds no empty line.
    i = j + 1;
  }
  return lines;
}

std::string Trim(std::string_view text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = text.find_last_not_of(' ');
  return std::string(text.substr(a, b - a + 1));
}

// The result points into the caller's text and must not outlive it; TrimRight makes a copy.
std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string TrimRight(std::string_view text) { return std::string(TrimTrailingBlanks(text)); }

std::string Upper(std::string_view text) {
  std::string s(text);
  // The cast matters where char is signed: bytes above 127 would be negative, which std::toupper
  // does not accept.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string Blanks(int n) { return std::string(n > 0 ? static_cast<size_t>(n) : 0, ' '); }

std::string PadRight(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.resize(static_cast<size_t>(width), ' ');
  return text;
}

}  // namespace services
