#pragma once
// Hand-made form directories for the engine's tests: form definitions, record files and
// index files are written here byte by byte, independently of the engine and of mkdata.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "services/errortrap.h"
#include "services/screenlib.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "tests/support/temp_dir.h"

namespace fixture {

struct Field {
  int row, first, last, width, type;
  std::string look = "";  // look-up base name (11, 12, 13)
  int lookField = 0;
  int indexed = 0;
  std::string name = "";
  int decimals = 0;
  int protect = 0;
  char v1 = 0, v2 = 0;  // type 14
};

inline void PutText(std::vector<int16_t>& w, int word, const std::string& text) {
  std::string t = text;
  t.resize(8, ' ');
  for (int i = 0; i < 8; i += 2)
    w[word + i / 2] = static_cast<int16_t>(static_cast<uint8_t>(t[i]) |
                                           (static_cast<uint8_t>(t[i + 1]) << 8));
}

inline std::vector<int16_t> FormWords(int length, const std::vector<Field>& fields) {
  const int n = static_cast<int>(fields.size());
  std::vector<int16_t> w(20 * n + 20, 0);
  w[0] = static_cast<int16_t>(n);
  w[1] = static_cast<int16_t>(length);
  for (int f = 1; f <= n; ++f) {
    const Field& d = fields[f - 1];
    int b = 20 * f;
    w[b + 1] = d.row;
    w[b + 2] = d.first;
    w[b + 3] = d.last;
    w[b + 4] = d.width;
    w[b + 5] = d.type;
    if (d.type == 14) {
      w[b + 6] = d.v1;
      w[b + 7] = d.v2;
    } else if (!d.look.empty()) {
      PutText(w, b + 6, d.look);
    }
    w[b + 10] = d.lookField;
    w[b + 11] = d.indexed;
    PutText(w, b + 12, d.name);
    w[b + 16] = d.decimals;
    w[b + 18] = d.protect;
  }
  return w;
}

inline std::vector<uint8_t> Image(const std::vector<uint8_t>& block) {
  // Sized once: GCC 12 at -O3 takes a seven-byte start grown by insert for an overflow
  // (-Warray-bounds).
  std::vector<uint8_t> out(7 + block.size());
  const uint8_t head[7] = {0xFD, 0x00, 0x60, 0x00, 0x00, static_cast<uint8_t>(block.size() & 0xFF),
                           static_cast<uint8_t>(block.size() >> 8)};
  std::copy(std::begin(head), std::end(head), out.begin());
  std::copy(block.begin(), block.end(), out.begin() + 7);
  return out;
}

inline std::vector<uint8_t> WordBytes(const std::vector<int16_t>& w) {
  std::vector<uint8_t> b;
  for (int16_t x : w) {
    b.push_back(static_cast<uint8_t>(x & 0xFF));
    b.push_back(static_cast<uint8_t>((static_cast<uint16_t>(x) >> 8) & 0xFF));
  }
  return b;
}

inline void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using testdir::ReadBytes;

inline void WriteForm(const std::string& base, int length, const std::vector<Field>& fields) {
  WriteBytes(base + ".FRM", Image(WordBytes(FormWords(length, fields))));
}

// Record bytes built field by field.
struct Rec {
  std::vector<uint8_t> b;
  explicit Rec(char status = ' ') { b.push_back(static_cast<uint8_t>(status)); }
  Rec& Text(const std::string& t, int width) {
    for (int i = 0; i < width; ++i) b.push_back(i < static_cast<int>(t.size()) ? t[i] : ' ');
    return *this;
  }
  Rec& Int(int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    return *this;
  }
  Rec& Single(float v) {
    uint8_t x[4];
    std::memcpy(x, &v, 4);
    b.insert(b.end(), x, x + 4);
    return *this;
  }
  Rec& Double(double v) {
    uint8_t x[8];
    std::memcpy(x, &v, 8);
    b.insert(b.end(), x, x + 8);
    return *this;
  }
  Rec& Pad(int length) {
    b.resize(length, ' ');
    return *this;
  }
};

inline void WriteRecords(const std::string& base, const std::vector<Rec>& recs) {
  std::vector<uint8_t> all;
  for (const auto& r : recs) all.insert(all.end(), r.b.begin(), r.b.end());
  WriteBytes(base + ".DAT", all);
}

// A screen library of one-row screens: name, row and the row's text.
struct RowScreen {
  std::string name;
  int row;
  std::string text;
};
inline services::ScreenLibrary Library(const std::vector<RowScreen>& screens) {
  const int n = static_cast<int>(screens.size());
  std::vector<int16_t> w(11 * (n + 1), 0);
  w[0] = static_cast<int16_t>(n);
  for (int i = 1; i <= n; ++i) {
    const RowScreen& sc = screens[i - 1];
    w[11 * i] = static_cast<int16_t>(w.size());
    w[11 * i + 1] = static_cast<int16_t>((sc.row - 1) * 160);
    w[11 * i + 2] = 80;
    for (size_t k = 0; k < sc.name.size() && k < 8; ++k) w[11 * i + 3 + k] = sc.name[k];
    std::string t = sc.text;
    t.resize(80, ' ');
    for (char c : t) w.push_back(static_cast<int16_t>(static_cast<uint8_t>(c) | (7 << 8)));
  }
  return services::LibraryFromBlock(WordBytes(w));
}

// A test in a fresh temporary directory with a headless console.
class DirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::StartHeadlessConsole("");
    console::Screen() = console::ScreenBuffer{};
    services::TrapSettings t;
    t.policy = services::TrapPolicy::kContinueNotDone;
    services::InstallErrorTrap(t);
  }
  void Keys(const std::string& script) { console::StartHeadlessConsole(script); }
  std::string Span(int row, int first, int last) {
    return console::ReadScreenText(row, first, last - first + 1);
  }
  testdir::TempDir temp_;
  std::string dir_ = temp_.path().string();
};

}  // namespace fixture
