#pragma once
// A temporary logbook: the compiled installed data copied into a directory (a TempDir's, as
// a rule), as vltrlog --init would.
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace testdir {

// Copies the compiled installed data into dir (files already there are kept).
inline void CopyInstalledData(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const auto& e : std::filesystem::directory_iterator(VLTR_SHARE_DIR))
    std::filesystem::copy_file(e.path(), dir / e.path().filename(),
                               std::filesystem::copy_options::skip_existing);
}

// Copies the general library alone into dir: what makes a folder a logbook, for a test that
// gives a program only the few other files it reads.
inline void CopyGeneralLibrary(const std::filesystem::path& dir) {
  std::filesystem::copy_file(std::filesystem::path(VLTR_SHARE_DIR) / "VLTRLIB.VLL", dir / "VLTRLIB.VLL",
                             std::filesystem::copy_options::skip_existing);
}

}  // namespace testdir
