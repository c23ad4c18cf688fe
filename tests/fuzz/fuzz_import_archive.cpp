// Fuzz target: an archive of any content (zip, tar, either compressed, archives inside),
// walked as the import walks a training site's export: every file it lists is handed on
// once, as a recording, another file or a failure that says why.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/sources.h"

namespace {

// The import reads an export from its file: the input is written to one of its own.
const std::string& InputPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/fuzz-archive-" + std::to_string(::getpid()) + ".zip";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = InputPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  rideimport::Sources sources({path});
  // An archive of nothing (or of its list alone) hands on nothing; every file it does hand
  // on is told for what it is.
  sources.ForEach([&](rideimport::SourceFile& file) {
    if (file.kind == rideimport::SourceFile::Kind::kFailed && file.error.empty()) std::abort();
    if (file.kind == rideimport::SourceFile::Kind::kRecording && file.format.empty()) std::abort();
  });
  std::remove(path.c_str());
  return 0;
}
