#pragma once
// --help and --version, the same on every program of the suite.
#include <string_view>

namespace services {

// Handles --help and --version (anywhere in the arguments): prints and returns true.
bool HandleCommonOptions(int argc, char** argv, std::string_view program, std::string_view usage);

}  // namespace services
