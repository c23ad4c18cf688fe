#pragma once
// Counting and listing the files that match a wildcard pattern (* and ?, any case), in the
// current directory or the directory part of the pattern. Directories never match; names
// come in name order, so every run lists them the same way.
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The number of matching files; 0 when none match, the pattern is empty or longer than 64
// characters, or the directory cannot be read.
int CountFiles(std::string_view pattern);

// The matching names (without the directory part), each left-justified and blank-padded to
// 12 characters; a longer name is kept whole.
std::vector<std::string> ReadFileNames(std::string_view pattern);

}  // namespace services
