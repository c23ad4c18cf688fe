#pragma once
// The in-memory folder of a fuzz target (memory_files.cpp): files named without a slash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace memfs {

// Every file gone, every descriptor closed: each input starts from an empty folder.
void Clear();
void Put(const std::string& name, const uint8_t* data, size_t size);
// The bytes of a file; empty when there is none.
std::vector<uint8_t> Get(const std::string& name);

}  // namespace memfs
