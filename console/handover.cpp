#include "console/handover.h"

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/terminal/headless.h"

namespace console {
namespace {

constexpr const char* kScreenVar = "VLTR_SCREEN";
constexpr const char* kQueueVar = "VLTR_KEYQUEUE";

std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool FromHex(const char* hex, std::string& out) {
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (const char* p = hex; *p; p += 2) {
    if (!p[1]) return false;
    int hi = val(p[0]), lo = val(p[1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

}  // namespace

void TakeOverFromPredecessor() {
  std::string bytes;
  if (const char* s = std::getenv(kScreenVar); s && FromHex(s, bytes) &&
                                               bytes.size() == kCells * 2 + 2) {
    ScreenBuffer& scr = Screen();
    for (int i = 0; i < kCells; ++i)
      scr.cells[i] = MakeCell(static_cast<uint8_t>(bytes[2 * i]),
                              static_cast<uint8_t>(bytes[2 * i + 1]));
    Locate(static_cast<unsigned char>(bytes[kCells * 2]),
           static_cast<unsigned char>(bytes[kCells * 2 + 1]));
  }
  unsetenv(kScreenVar);
  if (const char* q = std::getenv(kQueueVar); q && FromHex(q, bytes)) StuffKeys(bytes);
  unsetenv(kQueueVar);
}

void LeaveForSuccessor() {
  const ScreenBuffer& scr = Screen();
  std::string bytes;
  bytes.reserve(kCells * 2 + 2);
  for (CellWord w : scr.cells) {
    bytes += static_cast<char>(CellChar(w));
    bytes += static_cast<char>(CellAttr(w));
  }
  bytes += static_cast<char>(scr.row);
  bytes += static_cast<char>(scr.col);
  setenv(kScreenVar, ToHex(bytes).c_str(), 1);
  std::string queue = QueuedKeys();
  if (queue.empty()) unsetenv(kQueueVar);
  else setenv(kQueueVar, ToHex(queue).c_str(), 1);
  if (Headless()) setenv("VLTR_KEYS", HeadlessRemainingScript().c_str(), 1);
}

}  // namespace console
