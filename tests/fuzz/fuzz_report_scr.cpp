// Fuzz target: a criteria form's screen image of any content (the block after the
// memory-image header). Whatever its offset word and length say, it is drawn inside the
// 80 x 25 screen only.
#include <cstddef>
#include <cstdint>
#include <span>

#include "report/criteria_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  report::ShowScreenImage(std::span<const uint8_t>(data, size));
  return 0;
}
