#pragma once
// TODO(launch layer): replace by console::RunProgram of console/launch.h once it is in.
#include <string_view>

namespace charts {

// Replaces this program by the sibling executable (same folder), no arguments.
[[noreturn]] void RunSibling(std::string_view program);

}  // namespace charts
