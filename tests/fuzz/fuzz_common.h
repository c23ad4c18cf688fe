#pragma once
// What both fuzz targets share: a scratch directory made once, a headless console whose
// key script never runs out during one input, and the error trap that goes on.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/errortrap.h"
#include "console/screen.h"
#include "console/terminal/headless.h"
#include "tests/support/temp_dir.h"

namespace fuzzing {

inline void EnterScratchDirectory() {
  static bool done = false;
  if (done) return;
  done = true;
  // Current for the whole run; removed at exit.
  static testdir::TempDir scratch;
  services::TrapSettings t;
  t.policy = services::TrapPolicy::kContinueNotDone;
  services::InstallErrorTrap(t);
}

inline void FreshConsole() {
  std::string keys;
  for (int i = 0; i < 8; ++i) keys += "Enter ";
  console::StartHeadlessConsole(keys);
  console::Screen() = console::ScreenBuffer{};
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzing

// libFuzzer reads the corpus folders named on its command line after the first input has
// run, and by then the target works in its scratch directory: relative folders are made
// absolute here, before any input. (One target per binary includes this header.)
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
