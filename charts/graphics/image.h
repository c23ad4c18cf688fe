#pragma once
// The graphics screen as a picture: PNG, and the terminal image (sixel, kitty graphics or
// colour block characters).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/graphics/framebuffer.h"
#include "services/result.h"

namespace charts {

std::vector<uint8_t> EncodePng(const Framebuffer& fb);
// Writes the PNG as the suite writes every output: never onto a file of the logbook, and
// through a new file that takes the old one's place, so a failed write keeps the picture
// that was there; the failure names the file.
services::Result<void> WritePng(const Framebuffer& fb, const std::string& path);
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
// The SGR sequence of a foreground or background colour: 24-bit, or the nearest of the
// 256-colour cube.
std::string ColourSgr(const Rgb& c, bool background, bool trueColour);

// kText is the text chart drawn from the chart data; kBlocks the picture in half blocks.
enum class ImageKind { kNone, kSixel, kKitty, kText, kBlocks };
// VLTR_IMAGE (sixel, kitty, text, blocks, none) decides; headless without it shows
// nothing; otherwise the terminal is asked what it supports.
ImageKind ChooseImageKind();
// What a terminal's answer says it can show: kitty when it answered the kitty query, sixel
// when its primary device attributes hold 4, else text. Inside tmux or screen only what the
// multiplexer itself says counts: it shows no kitty images, and sixel only when it answers
// with 4 itself.
ImageKind KindFromTerminalAnswer(std::string_view answer, bool inMultiplexer = false);
// The question sent: the kitty query (outside a multiplexer) and the primary device
// attributes request, which every terminal answers, so the answer's end is known.
std::string ImageQuery(bool inMultiplexer);
// Sends the question on out and reads the answer from in until the device attributes
// arrive or timeoutMs passes (a terminal that answers nothing costs no more).
ImageKind AskTerminal(int in, int out, bool inMultiplexer, int timeoutMs);
// Whether the program runs inside tmux or screen (TMUX, STY, or TERM saying so).
bool InMultiplexer();

// The terminal's size in cells; 80 x 25 when it cannot tell (headless).
void TerminalCells(int& cols, int& rows);
// Writes bytes to the terminal (headless: standard output) after showing the screen.
void WriteToTerminal(std::string_view bytes);

// Shows the picture at the top left of the terminal (headless: on standard output).
void ShowImage(const Framebuffer& fb, ImageKind kind);
// Shows the picture over cols x rows cells of the 80 x 25 screen from its cell (row, col),
// 1-based, wherever the terminal layer places that screen in the window: a sixel image
// shrunk to the cells where the terminal tells their size in pixels, a kitty image fitted to
// the rows. Other kinds show nothing.
void ShowImageInCells(const Framebuffer& fb, ImageKind kind, int row, int col, int cols, int rows);
// Takes the picture off the terminal again.
void ClearImage(ImageKind kind);

}  // namespace charts
