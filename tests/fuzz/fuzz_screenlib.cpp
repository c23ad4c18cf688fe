// Fuzz target: a screen library file of any content. The loader must never read outside
// what it loaded, whatever the directory says; and mkdata must dump any library to a text
// that compiles back to the same bytes. The first byte chooses one of the two; a dump costs
// as much as many loads, so one input in eight dumps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "console/screen.h"
#include "services/screenlib.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/vll_text.h"

namespace {

void Load(std::span<const uint8_t> input) {
  const size_t size = input.size();
  for (size_t maxWords : {services::kGeneralLibraryWords, size / 2 + 1, size_t(20)}) {
    services::ScreenLibrary lib = services::LibraryFromBlock(input, maxWords);
    for (int i = 1; i <= lib.count; ++i) {
      services::LibraryScreen s = services::ScreenEntry(lib, i);
      if (s.drawable && s.drawCells > console::kCells - s.offset / 2) std::abort();
      if (i <= 4) (void)services::ShowScreen(s.name, lib);  // the first few: drawing is slow
    }
    (void)services::ShowScreen("FUNKEY", lib);
    (void)services::FindScreen("ABCDEFGHI", lib);
  }
}

void Dump(std::span<const uint8_t> input) {
  // The dump does the same for any size; small libraries keep the fuzzer fast (every screen
  // becomes 25 lines of text, however few bytes it takes).
  if (input.size() > 1024 || services::LibraryFromBlock(input, services::kGeneralLibraryWords).count > 3) return;
  std::vector<uint8_t> image = mkdata::MakeImage(input);
  try {
    (void)mkdata::vll::DumpLibrary(image);  // checks its own round trip
  } catch (const mkdata::Error& e) {
    std::abort();  // every block has a dump
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Exactly-sized copy, so that any over-read is caught by the address sanitizer.
  std::vector<uint8_t> bytes(data + 1, data + size);
  if ((data[0] & 7) == 0) Dump(bytes);
  else Load(bytes);
  return 0;
}
