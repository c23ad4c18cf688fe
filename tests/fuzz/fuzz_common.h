#pragma once
// What the fuzz targets of the forms engine share: an in-memory folder (memory_files.h)
// emptied for every input, a headless console whose key script never runs out during one
// input, and the error trap that goes on.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "services/errortrap.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "tests/fuzz/memory_files.h"

namespace fuzzing {

// The error trap, once; and an empty folder for every input.
inline void FreshFolder() {
  static bool trapped = false;
  if (!trapped) {
    trapped = true;
    services::TrapSettings t;
    t.policy = services::TrapPolicy::kContinueNotDone;
    services::InstallErrorTrap(t);
  }
  memfs::Clear();
}

inline void FreshConsole() {
  std::string keys;
  for (int i = 0; i < 8; ++i) keys += "Enter ";
  console::StartHeadlessConsole(keys);
  console::Screen() = console::ScreenBuffer{};
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  memfs::Put(name, data, size);
}

}  // namespace fuzzing

// Names without a slash are files of the in-memory folder: the corpus folders named on the
// command line are made absolute here, before any input, so that "corpus" stays on the disk.
// (One target per binary includes this header.)
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> absolute;
  absolute.reserve(static_cast<size_t>(*argc));
  for (int i = 1; i < *argc; ++i) {
    if ((*argv)[i][0] == '-') continue;
    absolute.push_back(std::filesystem::absolute((*argv)[i]).string());
    (*argv)[i] = absolute.back().data();
  }
  return 0;
}
