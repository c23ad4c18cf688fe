#include "import/gzip_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace rideimport {
namespace {

constexpr int kGzipWindow = 15 + 16;  // zlib's window bits for a gzip wrapper
constexpr int kAnyWindow = 15 + 32;   // gzip or zlib, told by its header

}  // namespace

std::vector<uint8_t> GzipBytes(std::span<const uint8_t> bytes) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&z, bytes.size()) + 32);
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

services::Result<std::vector<uint8_t>> GunzipBytes(std::span<const uint8_t> bytes, size_t cap) {
  z_stream z{};
  if (inflateInit2(&z, kAnyWindow) != Z_OK) return services::Fail("not enough memory to unpack");
  std::vector<uint8_t> out;
  // The size the gzip trailer gives (of its last member): the buffer made once, not grown.
  if (bytes.size() >= 18) {
    const uint8_t* t = bytes.data() + bytes.size() - 4;
    out.reserve(std::min<size_t>(cap, t[0] | t[1] << 8 | t[2] << 16 | static_cast<size_t>(t[3]) << 24));
  }
  uint8_t buf[64 * 1024];
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string error;
  for (;;) {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    const int r = inflate(&z, Z_NO_FLUSH);
    const size_t n = sizeof buf - z.avail_out;
    if (out.size() + n > cap) {
      error = "unpacks to more than " + std::to_string(cap >> 20) + " MB";
      break;
    }
    out.insert(out.end(), buf, buf + n);
    if (r == Z_STREAM_END) {
      // Another member may follow (gzip files may be joined).
      if (z.avail_in > 0 && bytes[bytes.size() - z.avail_in] == 0x1f) {
        inflateReset(&z);
        continue;
      }
      break;
    }
    if (r != Z_OK) {
      error = z.avail_in == 0 && r == Z_BUF_ERROR ? "cut short" : "damaged";
      break;
    }
  }
  inflateEnd(&z);
  if (!error.empty()) return services::Fail(error);
  return out;
}

}  // namespace rideimport
