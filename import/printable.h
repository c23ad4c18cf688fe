#pragma once
// Names from files and archives as they may be printed: a member name can hold terminal
// controls (a screen clear, a window title, a clipboard write) that must never reach the
// terminal raw.
#include <string>
#include <string_view>

namespace rideimport {

// UTF-8 text with every control character (C0, DEL, C1) and every byte that is not UTF-8
// shown as '?'.
std::string Printable(std::string_view text);

}  // namespace rideimport
