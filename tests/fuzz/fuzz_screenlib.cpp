// Fuzz target: a screen library file of any content. The loader must never read outside
// what it loaded, whatever the directory says; and mkdata must dump any library to a text
// that compiles back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "console/screen.h"
#include "services/screenlib.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/vll_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly-sized copy, so that any over-read is caught by the address sanitizer.
  std::span<const uint8_t> input(data, size);
  for (size_t maxWords : {services::kGeneralLibraryWords, size / 2 + 1, size_t(20)}) {
    services::ScreenLibrary lib = services::LibraryFromBlock(input, maxWords);
    for (int i = 1; i <= lib.count; ++i) {
      services::LibraryScreen s = services::ScreenEntry(lib, i);
      if (s.drawable && s.drawCells > console::kCells - s.offset / 2) std::abort();
      if (i <= 16) (void)services::ShowScreen(s.name, lib);  // the first few: drawing is slow
    }
    (void)services::ShowScreen("FUNKEY", lib);
    (void)services::FindScreen("ABCDEFGHI", lib);
  }
  // The dump does the same for any size; small inputs keep the fuzzer fast.
  if (size > 2048) return 0;
  std::vector<uint8_t> image = mkdata::MakeImage(input);
  try {
    (void)mkdata::vll::DumpLibrary(image);  // checks its own round trip
  } catch (const mkdata::Error& e) {
    std::abort();  // every block has a dump
  }
  return 0;
}
