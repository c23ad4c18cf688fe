// Fuzz target: mkdata's form and record-file formats. Any form definition and any record
// file dumps to a text that compiles back to the same bytes; any text either compiles or
// is refused with a message. The first byte chooses which of the four one input tries, so
// each input costs one round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/mkdata/common.h"
#include "tools/mkdata/format_frm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Round trips cost with the size; a form of ten fields is room enough.
  if (size == 0 || size > 512) return 0;
  const std::vector<uint8_t> in(data + 1, data + size);
  const std::string text(in.begin(), in.end());
  switch (data[0] & 3) {
    case 0:
      try {
        if (mkdata::CompileFrm(mkdata::DumpFrm(in)) != in) std::abort();
      } catch (const mkdata::Error&) {
        // not a memory image: refused
      }
      break;
    case 1:
      if (mkdata::CompileDat(mkdata::DumpDat(in)) != in) std::abort();
      break;
    case 2:
      try {
        (void)mkdata::CompileFrm(text);
      } catch (const mkdata::Error&) {
      }
      break;
    default:
      try {
        (void)mkdata::CompileDat(text);
      } catch (const mkdata::Error&) {
      }
  }
  return 0;
}
