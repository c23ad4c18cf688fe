#include "charts/graphics/image.h"

#include <png.h>
#include <poll.h>
#include <sixel.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/screen.h"
#include "services/files.h"
#include "services/output_file.h"

namespace charts {
namespace {

// The image goes to the terminal: a failure there means the terminal is gone, and the
// program ends with its hang-up, so there is nothing more to tell.
void SendToTerminal(int fd, std::string_view s) {
  (void)services::WriteAll(fd, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

std::string Base64(const std::vector<uint8_t>& in) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t v = in[i] << 16;
    if (i + 1 < in.size()) v |= in[i + 1] << 8;
    if (i + 2 < in.size()) v |= in[i + 2];
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += i + 1 < in.size() ? table[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? table[v & 63] : '=';
  }
  return out;
}

// The colour a block of pixels shows as one half cell: the commonest colour other than the
// background, so thin lines and small text do not vanish when the picture is shrunk.
int BlockColour(const Framebuffer& fb, int x0, int x1, int y0, int y1) {
  int counts[16] = {};
  for (int y = y0; y < std::min(y1, fb.height); ++y)
    for (int x = x0; x < std::min(x1, fb.width); ++x) ++counts[fb.At(x, y) & 15];
  int best = 0;
  for (int c = 1; c < 16; ++c)
    if (counts[c] > counts[best] || (best == 0 && counts[c] > 0)) best = c;
  return best;
}

int SixelWrite(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return size;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Framebuffer& fb) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  auto palette = Palette(fb);
  std::vector<png_color> colours;
  for (const Rgb& c : palette) colours.push_back({c.r, c.g, c.b});
  png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height),
               8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_set_compression_level(png, 1);
  // The pixels are the framebuffer's own colour numbers: the library's look at every one of
  // them for one past the palette (which only warns, and writes the same bytes) is left out.
  png_set_check_for_invalid_index(png, 0);
  png_write_info(png, info);
  for (int y = 0; y < fb.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&fb.pixels[static_cast<size_t>(y) * fb.width]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

services::Result<void> WritePng(const Framebuffer& fb, const std::string& path) {
  std::vector<uint8_t> bytes = EncodePng(fb);
  if (bytes.empty()) return services::Fail(path + " could not be made (the old file is kept)");
  // Drawn anew for every chart: the sync is left to the system (it cost more than the chart).
  return services::ReplaceFile(path,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               services::Durability::kCompiled);
}

bool ReadPngRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

std::string EncodeSixel(const Framebuffer& fb) {
  std::string out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, SixelWrite, &out, nullptr))) return {};
  auto palette = Palette(fb);
  if (SIXEL_FAILED(sixel_dither_new(&dither, static_cast<int>(palette.size()), nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  std::vector<unsigned char> pal;
  for (const Rgb& c : palette) pal.insert(pal.end(), {c.r, c.g, c.b});
  sixel_dither_set_palette(dither, pal.data());
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  std::vector<unsigned char> pixels(fb.pixels.begin(), fb.pixels.end());
  if (SIXEL_FAILED(sixel_encode(pixels.data(), fb.width, fb.height, 8, dither, output))) out.clear();
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  return out;
}

Framebuffer ShrinkToFit(const Framebuffer& fb, int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0 || (fb.width <= maxWidth && fb.height <= maxHeight))
    return fb;
  double f = std::min(static_cast<double>(maxWidth) / fb.width,
                      static_cast<double>(maxHeight) / fb.height);
  Framebuffer out = fb;
  out.width = std::max(1, static_cast<int>(fb.width * f));
  out.height = std::max(1, static_cast<int>(fb.height * f));
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int x0 = x * fb.width / out.width, y0 = y * fb.height / out.height;
      int x1 = std::max(x0 + 1, (x + 1) * fb.width / out.width);
      int y1 = std::max(y0 + 1, (y + 1) * fb.height / out.height);
      out.pixels[static_cast<size_t>(y) * out.width + x] =
          static_cast<uint8_t>(BlockColour(fb, x0, x1, y0, y1));
    }
  return out;
}

std::string EncodeKitty(const Framebuffer& fb, int rows) {
  std::string data = Base64(EncodePng(fb));
  std::string out;
  constexpr size_t kChunk = 4096;
  for (size_t pos = 0; pos < data.size() || pos == 0; pos += kChunk) {
    bool more = pos + kChunk < data.size();
    out += "\x1b_G";
    if (pos == 0) {
      // C=1 keeps the cursor (and so the screen) where it is; r fits the picture to rows.
      out += "a=T,f=100,q=2,C=1,";
      if (rows > 0) out += "r=" + std::to_string(rows) + ",";
    }
    out += more ? "m=1;" : "m=0;";
    out += data.substr(pos, kChunk);
    out += "\x1b\\";
    if (data.empty()) break;
  }
  return out;
}

std::string ColourSgr(const Rgb& c, bool background, bool trueColour) {
  char buf[32];
  if (trueColour) {
    std::snprintf(buf, sizeof buf, "\x1b[%d;2;%d;%d;%dm", background ? 48 : 38, c.r, c.g, c.b);
  } else {
    auto level = [](int v) { return (v * 5 + 127) / 255; };
    int index = 16 + 36 * level(c.r) + 6 * level(c.g) + level(c.b);
    std::snprintf(buf, sizeof buf, "\x1b[%d;5;%dm", background ? 48 : 38, index);
  }
  return buf;
}

std::string EncodeBlocks(const Framebuffer& fb, int cols, int rows, bool trueColour) {
  if (cols < 1 || rows < 1) return {};
  auto palette = Palette(fb);
  auto sgr = [&](const Rgb& c, bool background) { return ColourSgr(c, background, trueColour); };
  std::string out;
  for (int r = 0; r < rows; ++r) {
    out += "\x1b[" + std::to_string(r + 1) + ";1H";
    int last = -1;
    for (int c = 0; c < cols; ++c) {
      int x0 = c * fb.width / cols, x1 = std::max(x0 + 1, (c + 1) * fb.width / cols);
      int a = BlockColour(fb, x0, x1, (2 * r) * fb.height / (2 * rows),
                          std::max((2 * r) * fb.height / (2 * rows) + 1,
                                   (2 * r + 1) * fb.height / (2 * rows)));
      int b = BlockColour(fb, x0, x1, (2 * r + 1) * fb.height / (2 * rows),
                          std::max((2 * r + 1) * fb.height / (2 * rows) + 1,
                                   (2 * r + 2) * fb.height / (2 * rows)));
      if (a * 16 + b != last) {
        out += sgr(palette[a], false) + sgr(palette[b], true);
        last = a * 16 + b;
      }
      out += "\xe2\x96\x80";  // upper half block
    }
    out += "\x1b[0m";
  }
  return out;
}

ImageKind KindFromTerminalAnswer(std::string_view answer, bool inMultiplexer) {
  if (!inMultiplexer && answer.find("\x1b_Gi=31;OK") != std::string_view::npos)
    return ImageKind::kKitty;
  size_t p = answer.find("\x1b[?");
  if (p != std::string_view::npos) {
    size_t end = answer.find('c', p);
    std::string_view params = answer.substr(p + 3, end == std::string_view::npos ? end : end - p - 3);
    size_t i = 0;
    while (i <= params.size()) {
      size_t j = params.find(';', i);
      if (j == std::string_view::npos) j = params.size();
      if (params.substr(i, j - i) == "4") return ImageKind::kSixel;
      i = j + 1;
    }
  }
  return ImageKind::kText;
}

std::string ImageQuery(bool inMultiplexer) {
  // A multiplexer answers the device attributes for itself; the kitty query would only be
  // passed on to a terminal whose images the multiplexer could not place.
  std::string q = inMultiplexer ? "" : "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  return q + "\x1b[c";
}

ImageKind AskTerminal(int in, int out, bool inMultiplexer, int timeoutMs) {
  SendToTerminal(out, ImageQuery(inMultiplexer));
  std::string answer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd pfd{in, POLLIN, 0};
    int ready = ::poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[256];
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
    size_t da = answer.find("\x1b[?");
    if (da != std::string::npos && answer.find('c', da) != std::string::npos) break;
  }
  return KindFromTerminalAnswer(answer, inMultiplexer);
}

bool InMultiplexer() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  const char* term = std::getenv("TERM");
  std::string_view t = term ? term : "";
  return set("TMUX") || set("STY") || t.starts_with("tmux") || t.starts_with("screen");
}

// Terminals answer at once; the wait only matters for one that never answers, and is long
// enough for an answer over a slow remote link.
constexpr int kAnswerTimeoutMs = 400;

ImageKind ChooseImageKind() {
  if (const char* v = std::getenv("VLTR_IMAGE"); v && *v) {
    std::string s = v;
    if (s == "sixel") return ImageKind::kSixel;
    if (s == "kitty") return ImageKind::kKitty;
    if (s == "text") return ImageKind::kText;
    if (s == "blocks") return ImageKind::kBlocks;
    return ImageKind::kNone;
  }
  if (console::Headless() || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return ImageKind::kNone;
  console::Refresh();
  return AskTerminal(STDIN_FILENO, STDOUT_FILENO, InMultiplexer(), kAnswerTimeoutMs);
}

void TerminalCells(int& cols, int& rows) {
  cols = 80, rows = 25;
  winsize ws{};
  if (console::Headless() || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return;
  if (ws.ws_col > 0 && ws.ws_row > 0) cols = ws.ws_col, rows = ws.ws_row;
}

void WriteToTerminal(std::string_view bytes) {
  console::Refresh();
  SendToTerminal(STDOUT_FILENO, bytes);
}

void ShowImage(const Framebuffer& fb, ImageKind kind) {
  if (kind == ImageKind::kNone || kind == ImageKind::kText) return;
  console::Refresh();
  winsize ws{};
  if (console::Headless() || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) ws = winsize{};
  std::string out = "\x1b[H";
  if (kind == ImageKind::kSixel) {
    // A picture taller than the window would scroll it: shrink it to the window less a row.
    int maxHeight = ws.ws_ypixel > 0 && ws.ws_row > 1 ? ws.ws_ypixel - ws.ws_ypixel / ws.ws_row : 0;
    out += EncodeSixel(ShrinkToFit(fb, ws.ws_xpixel, maxHeight));
  } else if (kind == ImageKind::kKitty) {
    bool tooTall = ws.ws_ypixel > 0 && ws.ws_row > 1 && fb.height > ws.ws_ypixel - ws.ws_ypixel / ws.ws_row;
    out += "\x1b_Ga=d,q=2\x1b\\" + EncodeKitty(fb, tooTall ? ws.ws_row - 1 : 0);
  } else {
    int cols = 80, rows = 25;
    if (ws.ws_col > 0 && ws.ws_row > 1) cols = ws.ws_col, rows = ws.ws_row - 1;
    const char* ct = std::getenv("COLORTERM");
    bool trueColour = ct && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0);
    out += EncodeBlocks(fb, cols, rows, trueColour);
  }
  SendToTerminal(STDOUT_FILENO, out);
}

void ShowImageInCells(const Framebuffer& fb, ImageKind kind, int row, int col, int cols, int rows) {
  if (kind != ImageKind::kSixel && kind != ImageKind::kKitty) return;
  console::Refresh();
  winsize ws{};
  if (console::Headless() || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) ws = winsize{};
  // A window too small for the screen shows the request to enlarge it, not a picture.
  if (ws.ws_col > 0 && (ws.ws_col < console::kCols || ws.ws_row < console::kRows)) return;
  // The screen stands in the middle of a larger window, as the terminal layer draws it.
  const int top = ws.ws_row > console::kRows ? (ws.ws_row - console::kRows) / 2 : 0;
  const int left = ws.ws_col > console::kCols ? (ws.ws_col - console::kCols) / 2 : 0;
  std::string out = "\x1b[" + std::to_string(top + row) + ";" + std::to_string(left + col) + "H";
  if (kind == ImageKind::kSixel) {
    int maxWidth = 0, maxHeight = 0;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      maxWidth = ws.ws_xpixel / ws.ws_col * cols;
      maxHeight = ws.ws_ypixel / ws.ws_row * rows;
    }
    out += EncodeSixel(ShrinkToFit(fb, maxWidth, maxHeight));
  } else {
    out += "\x1b_Ga=d,q=2\x1b\\" + EncodeKitty(fb, rows);
  }
  SendToTerminal(STDOUT_FILENO, out);
}

void ClearImage(ImageKind kind) {
  if (kind == ImageKind::kNone) return;
  std::string out;
  if (kind == ImageKind::kKitty) out += "\x1b_Ga=d,q=2\x1b\\";
  out += "\x1b[0m\x1b[H\x1b[2J";
  if (kind == ImageKind::kText) out += "\x1b[?25h";
  SendToTerminal(STDOUT_FILENO, out);
}

}  // namespace charts
