#pragma once
// The graphics screen as a picture: PNG, and the terminal image (sixel, kitty graphics or
// colour block characters).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/graphics/framebuffer.h"

namespace charts {

std::vector<uint8_t> EncodePng(const Framebuffer& fb);
bool WritePng(const Framebuffer& fb, const std::string& path);
// Reads a PNG back as RGB rows (tests); false when it cannot be read.
bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb);

// A sixel image (DCS ... ST) with a palette of the mode's colours.
std::string EncodeSixel(const Framebuffer& fb);
// The kitty graphics escapes showing the PNG, in chunks of at most 4096 base64 characters;
// rows above 0 fits the picture to that many text rows.
std::string EncodeKitty(const Framebuffer& fb, int rows = 0);
// The picture shrunk (keeping its shape) to fit maxWidth x maxHeight pixels; each pixel
// takes the commonest non-background colour of its block. Unchanged when it fits or a
// bound is 0.
Framebuffer ShrinkToFit(const Framebuffer& fb, int maxWidth, int maxHeight);
// Upper half blocks in colour, the picture scaled to cols x rows cells.
std::string EncodeBlocks(const Framebuffer& fb, int cols, int rows, bool trueColour);

enum class ImageKind { kNone, kSixel, kKitty, kText };
// VLTR_IMAGE (sixel, kitty, text, none) decides; headless without it shows nothing;
// otherwise the terminal is asked what it supports.
ImageKind ChooseImageKind();
// What a terminal's answer to the kitty query and DA1 says it supports.
ImageKind KindFromTerminalAnswer(std::string_view answer);

// Shows the picture at the top left of the terminal (headless: on standard output).
void ShowImage(const Framebuffer& fb, ImageKind kind);
// Takes the picture off the terminal again.
void ClearImage(ImageKind kind);

}  // namespace charts
