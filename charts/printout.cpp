#include "charts/printout.h"

#include <fstream>

#include "services/files.h"
#include "services/printer.h"

namespace charts {
namespace {

constexpr uint8_t kMasks[4][4] = {
    {0x01, 0x54, 0xEE, 0x00},
    {0x10, 0x2A, 0xDD, 0x00},
    {0x04, 0x15, 0xBB, 0x40},
    {0x40, 0x8A, 0x77, 0x00},
};
constexpr char kEsc = 27;

// The Epson line of the Hercules screen announces 350 dots for its 348 rows; the two rows
// below the screen go out blank so the count and the bytes agree.
int EpsonDots(const Framebuffer& fb) { return fb.mode == GraphicsMode::kHerc720x348x2 ? 350 : fb.height; }

}  // namespace

char ReadPrinterType() {
  std::ifstream in(services::ResolveDosName("SYSTEM.DAT"), std::ios::binary);
  if (!in) return 0;
  in.seekg(128);
  char c = 0;
  if (!in.get(c)) return 0;
  return c;
}

uint8_t DotByte(const Framebuffer& fb, int x, int y, int phase) {
  const uint8_t* mask = kMasks[phase & 3];
  uint8_t out = 0;
  for (int b = 0; b < 8; ++b) {
    int px = x + b;
    if (px >= fb.width) break;
    int c = fb.At(px, y);
    int bit = 0x80 >> b;
    bool dot;
    if (fb.colours == 2) {
      dot = c != 0;
    } else if (fb.colours == 4) {
      dot = c == 3 || (c == 1 && (mask[0] & bit)) || (c == 2 && (mask[1] & bit));
    } else {
      dot = false;
      for (int plane = 0; plane < 4; ++plane)
        if ((c & (1 << plane)) && (mask[plane] & bit)) dot = true;
    }
    if (dot) out |= static_cast<uint8_t>(bit);
  }
  return out;
}

std::string HpStream(const Framebuffer& fb, std::string_view density) {
  const int bytes = (fb.width + 7) / 8;
  std::string out;
  out.reserve(static_cast<size_t>(fb.height) * (bytes + 8) + 32);
  out += kEsc;
  out += "*t";
  out += density;
  out += "R";
  out += kEsc;
  out += "*r1A";
  const std::string count = std::to_string(bytes);
  for (int y = 0; y < fb.height; ++y) {
    out += kEsc;
    out += "*b" + count + "W";
    int phase = 3 - (y % 4);
    for (int x = 0; x < fb.width; x += 8) out += static_cast<char>(DotByte(fb, x, y, phase));
  }
  out += kEsc;
  out += "*rB";
  return out;
}

std::string EpsonStream(const Framebuffer& fb) {
  const int dots = EpsonDots(fb);
  std::string out;
  out.reserve(static_cast<size_t>(fb.width / 8) * (dots + 6) + 4);
  out += kEsc;
  out += '3';
  out += static_cast<char>(24);
  for (int x = 0; x < fb.width; x += 8) {
    out += "\r\n";
    out += kEsc;
    out += 'K';
    out += static_cast<char>(dots & 0xFF);
    out += static_cast<char>(dots >> 8);
    for (int pad = fb.height; pad < dots; ++pad) out += '\0';
    for (int y = fb.height - 1; y >= 0; --y) {
      int phase = 3 - ((fb.height - 1 - y) % 4);
      out += static_cast<char>(DotByte(fb, x, y, phase));
    }
  }
  return out;
}

std::string StreamForPrinterType(const Framebuffer& fb, char type) {
  if (type == 'E') return EpsonStream(fb);
  if (type == 'H') return HpStream(fb, "150");
  if (type == 'h') return HpStream(fb, " 75");
  return {};
}

services::Result<void> SendToPrinter(std::string_view bytes) {
  services::PrinterStream printer;
  if (!printer.Open(1)) return services::Fail(services::PrinterNotReadyMessage(1));
  (void)printer.Write(bytes);  // a failure comes back from Close
  if (auto closed = printer.Close(); !closed)
    return services::Fail(services::PrinterFailureMessage(1, closed.failure()));
  return {};
}

}  // namespace charts
