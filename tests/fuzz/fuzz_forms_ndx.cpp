// Fuzz target: an index file of any content, as the open form's own index and as a look-up
// index. Loading rebuilds or drops what does not fit; seeking never reads past the entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/index.h"
#include "fuzz_common.h"

namespace {

// Appends the low 16 bits of v, low byte first: 300 goes in as 0x2C, 0x01. Higher bits are
// dropped.
void Put(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Form LK (one indexed text field "LKKEY") and form OWN: its own indexed integer "OWNKEY"
// and a look-up field into LK, with their record files: made once, copied for every input.
void MakeForms() {
  // Lays the form out in groups of 20 words: group 0 holds the field count and record length, and
  // field f (from 0) starts at word 20 * (f + 1). Two fields give 60 words, a block of 120 bytes.
  auto form = [](const char* name, int length, std::vector<std::vector<int>> fields) {
    std::vector<uint8_t> block;
    std::vector<int> w(20 * fields.size() + 20, 0);
    w[0] = static_cast<int>(fields.size());
    w[1] = length;
    for (size_t f = 0; f < fields.size(); ++f)
      for (size_t k = 0; k < fields[f].size(); ++k) w[20 * (f + 1) + k] = fields[f][k];
    for (int x : w) Put(block, x);
    // The last two of these seven bytes hold the block's length, low byte first, so the block must
    // stay below 65536 bytes.
    std::vector<uint8_t> image = {0xFD, 0, 0, 0, 0, static_cast<uint8_t>(block.size() & 0xFF),
                                  static_cast<uint8_t>(block.size() >> 8)};
    image.insert(image.end(), block.begin(), block.end());
    fuzzing::WriteFile(std::string(name) + ".FRM", image.data(), image.size());
  };
  // Pads or cuts the name to 8 characters and packs two per word, the first in the low byte, so
  // that Put writes them back in reading order.
  auto name = [](const char* n) {
    std::string t(n);
    t.resize(8, ' ');
    std::vector<int> w;
    for (int i = 0; i < 8; i += 2) w.push_back(t[i] | (t[i + 1] << 8));
    return w;
  };
  auto field = [&](int row, int first, int last, int width, int type, const char* look, int g,
                   int indexed, const char* fname) {
    std::vector<int> d(19, 0);
    d[1] = row, d[2] = first, d[3] = last, d[4] = width, d[5] = type;
    // Without a look-up file these four words stay zero; they are not filled with blanks.
    if (*look) {
      auto l = name(look);
      for (int i = 0; i < 4; ++i) d[6 + i] = l[i];
    }
    d[10] = g, d[11] = indexed;
    auto n = name(fname);
    for (int i = 0; i < 4; ++i) d[12 + i] = n[i];
    return d;
  };
  // Record lengths count the status byte: 1 + 4 for LK, 1 + 2 + 8 for OWN. The record bytes below
  // must keep to them.
  form("LK", 5, {field(1, 1, 4, 4, 1, "", 0, 1, "LKKEY")});
  form("OWN", 11, {field(1, 1, 4, 2, 3, "", 0, 1, "OWNKEY"), field(2, 1, 8, 8, 11, "LK", 1, 0, "LOOK")});
  static const uint8_t lk[] = {' ', 'a', 'b', 'c', 'd', ' ', 'e', 'f', 'g', 'h', '!', 'x', 'y', 'z', 'w'};
  fuzzing::WriteFile("LK.DAT", lk, sizeof lk);
  std::vector<uint8_t> own;
  for (int r = 1; r <= 4; ++r) {
    own.push_back(' ');
    Put(own, r * 3);
    for (int i = 0; i < 8; ++i) own.push_back(static_cast<uint8_t>('a' + r));
  }
  fuzzing::WriteFile("OWN.DAT", own.data(), own.size());
}

void WriteForms() {
  // The first call clears the folder while building the forms, so the input's index files may only
  // be written after WriteForms returns.
  static const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = [] {
    memfs::Clear();
    MakeForms();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> made;
    for (const char* name : {"LK.FRM", "OWN.FRM", "LK.DAT", "OWN.DAT"}) made.push_back({name, memfs::Get(name)});
    return made;
  }();
  for (const auto& [name, bytes] : files) fuzzing::WriteFile(name, bytes.data(), bytes.size());
}

}  // namespace

// No result is compared here: an input fails only by crashing, hanging or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FreshFolder();
  WriteForms();
  fuzzing::FreshConsole();
  fuzzing::WriteFile("OWNKEY.NDX", data, size);
  fuzzing::WriteFile("LKKEY.NDX", data, size);
  forms::FormSession s;
  if (!forms::OpenForm(s, "OWN")) return 0;
  forms::LoadIndexes(s);
  for (int k = 1; k <= forms::kSlots; ++k) {
    if (s.indexes[k].id == 0) continue;
    for (int mode = -1; mode <= 1; ++mode)
      for (int d : {-1, 1}) {
        // Backward seeks start at 40, well beyond the four records of OWN.DAT.
        int r = d > 0 ? 1 : 40;
        forms::SeekIndex(s, k, 3, mode, d, 40, r);
      }
  }
  forms::SaveIndexes(s, s.recordCount);
  forms::CloseForm(s);
  return 0;
}
