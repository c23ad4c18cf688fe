#pragma once
// The printout of the graphics screen: the Epson bit-image and HP raster byte streams.
#include <cstdint>
#include <string>
#include <string_view>

#include "charts/graphics/framebuffer.h"
#include "services/result.h"

namespace charts {

// The printer type character of SYSTEM.DAT record 1 (byte position 129 of a 129-byte
// record); 0 when the file or the record is missing.
char ReadPrinterType();

// The 8 dots a screen row prints for the 8 pixels from x (a multiple of 8), with the dither
// phase of the row (0 to 3); the leftmost pixel in the high bit.
uint8_t DotByte(const Framebuffer& fb, int x, int y, int phase);
// The HP stream: density "150" or " 75".
std::string HpStream(const Framebuffer& fb, std::string_view density);
std::string EpsonStream(const Framebuffer& fb);
// The stream for a printer type character; empty for a type that prints nothing.
std::string StreamForPrinterType(const Framebuffer& fb, char type);

// Sends bytes to printer 1 as one printout. False when the destination cannot take them
// (the printout then stops where it failed).
services::Result<void> SendToPrinter(std::string_view bytes);

}  // namespace charts
