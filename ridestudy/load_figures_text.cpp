#include "ridestudy/load_figures_text.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "services/text.h"

namespace ridestudy {
namespace {

template <class T>
bool Whole(std::string_view w, T& v) {
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  return ec == std::errc() && end == w.data() + w.size();
}

template <class T>
bool Optional(std::string_view w, std::optional<T>& v) {
  if (w == "-") return true;
  T x{};
  if (!Whole(w, x)) return false;
  v = x;
  return true;
}

// The shortest text that reads back as the same double, so a kept load equals a decoded one.
template <class T>
std::string Text(const std::optional<T>& v) {
  if (!v) return "-";
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *v);
  return ec == std::errc() ? std::string(buf, end) : "-";
}

}  // namespace

std::string LoadFiguresText(const LoadFigures& f) {
  return std::string(kLoadFiguresMark) + " " + std::to_string(f.seconds) + " " + Text(f.normalizedPower) + " " +
         Text(f.heartRateSquares);
}

std::optional<LoadFigures> ParseLoadFigures(std::string_view text) {
  const std::vector<std::string> words = services::SplitWords(text);
  if (words.size() != 4 || words[0] != kLoadFiguresMark) return std::nullopt;
  LoadFigures f;
  if (!Whole(words[1], f.seconds) || f.seconds < 0 || !Optional(words[2], f.normalizedPower) ||
      !Optional(words[3], f.heartRateSquares))
    return std::nullopt;
  if (f.normalizedPower && !(std::isfinite(*f.normalizedPower) && *f.normalizedPower >= 0)) return std::nullopt;
  if (f.heartRateSquares && *f.heartRateSquares < 0) return std::nullopt;
  return f;
}

}  // namespace ridestudy
