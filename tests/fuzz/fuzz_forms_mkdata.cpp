// Fuzz target: mkdata's form and record-file formats. Any form definition and any record
// file dumps to a text that compiles back to the same bytes; any text either compiles or
// is refused with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/mkdata/common.h"
#include "tools/mkdata/format_frm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> in(data, data + size);
  try {
    if (mkdata::CompileFrm(mkdata::DumpFrm(in)) != in) std::abort();
  } catch (const mkdata::Error&) {
    // not a memory image: refused
  }
  if (mkdata::CompileDat(mkdata::DumpDat(in)) != in) std::abort();
  const std::string text(in.begin(), in.end());
  try {
    (void)mkdata::CompileFrm(text);
  } catch (const mkdata::Error&) {
  }
  try {
    (void)mkdata::CompileDat(text);
  } catch (const mkdata::Error&) {
  }
  return 0;
}
