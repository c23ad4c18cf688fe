// Our FIT decoder's messages of a file as JSON, in the shape of the SDK's (sdk_decode.mjs):
// {"fileId": [...], "deviceInfo": [...], "record": [...], "lap": [...], "session": [...],
// "error": ""}, each message an object of the profile fields it holds.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "import/fit_decoder.h"
#include "import/fit_profile.h"

namespace {

// The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8 text, pass through
// unchanged. As a signed char they would be negative, fall below 0x20 and be escaped as control
// characters.
std::string Quoted(const std::string& t) {
  std::string out = "\"";
  for (unsigned char c : t) {
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

// 17 significant digits are enough to read the same double back, so no difference comes from the
// printing.
std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fit_dump FILE.fit\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const rideimport::fit::Decoded d = rideimport::fit::Decode(bytes);
  std::map<std::string, std::vector<std::string>> groups;
  // Indexing the map creates the key, so a group without messages still appears as an empty list.
  for (const char* g : {"fileId", "deviceInfo", "record", "lap", "session"}) groups[g];
  for (const auto& m : d.messages) {
    const char* group = rideimport::fit::MessageName(m.global);
    if (!group) continue;
    std::string obj = "{";
    for (const auto& f : m.Fields()) {
      // More than the opening brace means that a field is already there and a comma is due.
      if (obj.size() > 1) obj += ",";
      obj += Quoted(f.name) + ":";
      const auto values = m.Values(f);
      if (f.isText) {
        obj += Quoted(std::string(m.Text(f)));
      } else if (values.size() == 1) {
        obj += Number(values[0]);
      } else {
        // A field with several values, or with none, becomes an array; just a single value is
        // written bare.
        obj += "[";
        for (size_t i = 0; i < values.size(); ++i) obj += (i ? "," : "") + Number(values[i]);
        obj += "]";
      }
    }
    groups[group].push_back(obj + "}");
  }
  std::string out = "{";
  for (const auto& [name, list] : groups) {
    out += Quoted(name) + ":[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + list[i];
    out += "],";
  }
  // Each group above ends in a comma, which is valid JSON only because this member always follows.
  // A decoding error is reported here, and the exit status stays 0.
  out += "\"error\":" + Quoted(d.error) + "}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
