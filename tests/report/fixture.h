#pragma once
// Small hand-made logbooks for the report tests: a form definition written from a field
// list, records filled field by field, and report specifications written with "@" for the
// slot character.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "services/files.h"
#include "tests/support/temp_dir.h"

namespace rpt {

struct Field {
  Field(std::string n, int t, int w, int d = 0, bool ix = false, std::string l = "", int lf = 0)
      : name(std::move(n)), type(t), width(w), decimals(d), indexed(ix), look(std::move(l)), lookField(lf) {}
  std::string name;
  int type;
  int width;
  int decimals;
  bool indexed;
  std::string look;  // types 11-13: the look-up file
  int lookField;
};

// Field offsets of a field list (the status byte first).
inline std::vector<int> Offsets(const std::vector<Field>& fields) {
  std::vector<int> at{0};
  int o = 1;
  for (const Field& f : fields) {
    at.push_back(o);
    o += f.width;
  }
  at.push_back(o);  // the record length
  return at;
}

inline void WriteForm(const std::string& base, const std::vector<Field>& fields) {
  const int n = static_cast<int>(fields.size());
  std::vector<int16_t> w(20 * n + 20, 0);
  w[0] = static_cast<int16_t>(n);
  w[1] = static_cast<int16_t>(Offsets(fields).back());
  for (int f = 1; f <= n; ++f) {
    const Field& d = fields[f - 1];
    auto put = [&](int k, int v) { w[20 * f + k] = static_cast<int16_t>(v); };
    put(1, f <= 24 ? f : 24);
    put(2, 20);
    put(3, 20 + std::max(d.width, 10) - 1);
    put(4, d.width);
    put(5, d.type);
    std::string look = d.look;
    look.resize(8, ' ');
    std::string name = d.name;
    name.resize(8, ' ');
    for (int i = 0; i < 4; ++i) {
      if (!d.look.empty())
        put(6 + i, static_cast<uint8_t>(look[2 * i]) | static_cast<uint8_t>(look[2 * i + 1]) << 8);
      put(12 + i, static_cast<uint8_t>(name[2 * i]) | static_cast<uint8_t>(name[2 * i + 1]) << 8);
    }
    put(10, d.lookField);
    put(11, d.indexed ? 1 : 0);
    put(16, d.decimals);
  }
  services::SaveImage(base + ".FRM", services::BytesFromWords(w));
}

// One record of a field list, blank, then filled field by field.
class Record {
 public:
  explicit Record(const std::vector<Field>& fields)
      : fields_(fields), at_(Offsets(fields)), bytes_(at_.back(), ' ') {}
  Record& Text(int f, const std::string& s) {
    std::string v = s;
    v.resize(fields_[f - 1].width, ' ');
    bytes_.replace(at_[f], v.size(), v);
    return *this;
  }
  Record& Int(int f, int v) {
    bytes_[at_[f]] = static_cast<char>(v & 0xFF);
    bytes_[at_[f] + 1] = static_cast<char>((v >> 8) & 0xFF);
    return *this;
  }
  Record& Single(int f, float v) {
    std::memcpy(&bytes_[at_[f]], &v, 4);
    return *this;
  }
  Record& Double(int f, double v) {
    std::memcpy(&bytes_[at_[f]], &v, 8);
    return *this;
  }
  Record& Deleted() {
    bytes_[0] = '!';
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::vector<Field> fields_;
  std::vector<int> at_;
  std::string bytes_;
};

inline void WriteRecords(const std::string& base, const std::vector<Record>& records) {
  std::string all;
  for (const Record& r : records) all += r.Bytes();
  testdir::WriteFile(base + ".DAT", all);
}

// The line with each "@" made the slot character.
inline std::vector<std::string> Slotted(std::vector<std::string> lines) {
  for (std::string& l : lines)
    for (char& c : l)
      if (c == '@') c = static_cast<char>(240);
  return lines;
}

// Lines joined with CR LF, each "@" made the slot character.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::string l : lines) {
    for (char& c : l)
      if (c == '@') c = static_cast<char>(240);
    out += l + "\r\n";
  }
  return out;
}

}  // namespace rpt
