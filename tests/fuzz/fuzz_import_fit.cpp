// Fuzz target: a FIT file of any content. The decoder never reads outside the bytes, and a
// damaged file gives no message. The first byte chooses whether the rest is decoded as it
// is or with its header and CRC made right, so that the fuzzer reaches the messages behind
// the CRC.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "import/fit_activities.h"
#include "import/fit_decoder.h"
#include "tests/fuzz/import_checks.h"

namespace {

void DecodeAll(const std::vector<uint8_t>& bytes) {
  const auto d = rideimport::fit::Decode(bytes);
  if (!d.error.empty() && !d.messages.empty()) std::abort();
  CheckRecording(rideimport::ReadFit(bytes));
}

// The input's bytes from the header on as the data of a file with a right header and CRC.
std::vector<uint8_t> Mended(const uint8_t* data, size_t size) {
  const size_t body = size > 14 ? size - 14 : 0;
  std::vector<uint8_t> f = {14, 0x20, 0x08, 0x08};
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(body >> (8 * i)));
  for (char c : {'.', 'F', 'I', 'T'}) f.push_back(static_cast<uint8_t>(c));
  const uint16_t hc = rideimport::fit::Crc(std::span(f.data(), 12));
  f.push_back(hc & 0xFF);
  f.push_back(hc >> 8);
  if (body) f.insert(f.end(), data + 14, data + size);
  const uint16_t c = rideimport::fit::Crc(f);
  f.push_back(c & 0xFF);
  f.push_back(c >> 8);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Exactly-sized copies, so that any over-read is caught by the address sanitizer.
  if (data[0] & 1) DecodeAll(Mended(data + 1, size - 1));
  else DecodeAll(std::vector<uint8_t>(data + 1, data + size));
  return 0;
}
