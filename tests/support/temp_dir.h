#pragma once
// A fresh directory that is the current directory for one test (files.h reads and writes
// its files, logbook.h makes it a logbook).
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace testdir {

class TempDir {
 public:
  // makeCurrent false: the directory is only made and removed (one for a whole test run).
  explicit TempDir(bool makeCurrent = true) : current_(makeCurrent) {
    char tmpl[] = "/tmp/vltr-test-XXXXXX";
    path_ = ::mkdtemp(tmpl);
    if (!current_) return;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    if (current_) std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  bool current_;
  std::filesystem::path path_, old_;
};

}  // namespace testdir
