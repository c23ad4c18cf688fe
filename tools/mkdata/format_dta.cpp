// The graph definition file (.DTA) as text: one block a graph, its five fields quoted.
//
//   # a comment
//   graph 2                    record 2; the graphs come in order from 1
//   key      "All Rides"       the fields, each blank-padded to its width; a field left
//   options  "2"               out is blank
//   title    "Miles Ridden_"
//   legend   "Months"
//   category "Miles"
//
// Quoting as in the record-file sources (code page 437 in UTF-8, \\, \" and \xHH). A dump
// of a file not made here may end with "tail" and the bytes of a last partial record.
#include <algorithm>

#include "exchange/graph_definition.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/formats.h"

namespace mkdata {
namespace {

struct FieldPlace {
  const char* name;
  int at, width;
};

constexpr FieldPlace kFields[] = {
    {"key", exchange::dta::kKeyAt, exchange::dta::kKeyWidth},
    {"options", exchange::dta::kOptionsAt, exchange::dta::kOptionsWidth},
    {"title", exchange::dta::kTitleAt, exchange::dta::kTitleWidth},
    {"legend", exchange::dta::kLegendAt, exchange::dta::kLegendWidth},
    {"category", exchange::dta::kCategoryAt, exchange::dta::kCategoryWidth},
};

const FieldPlace* FieldNamed(const std::string& name) {
  for (const FieldPlace& f : kFields)
    if (name == f.name) return &f;
  return nullptr;
}

void CheckKey(const std::vector<uint8_t>& record, int graph, int line) {
  const auto first = record.begin() + exchange::dta::kKeyAt;
  if (std::all_of(first, first + exchange::dta::kKeyWidth, [](uint8_t c) { return c == ' '; }))
    throw Error(line, "graph " + std::to_string(graph) + " has no key text");
}

}  // namespace

std::vector<uint8_t> CompileDta(std::string_view text) {
  const auto lines = SplitLines(text);
  const size_t length = exchange::kDefinitionRecordLength;
  std::vector<uint8_t> out;
  std::vector<uint8_t> record;  // the graph being read; empty between graphs
  int graph = 0, graphLine = 0;
  auto finish = [&] {
    if (record.empty()) return;
    CheckKey(record, graph, graphLine);
    out.insert(out.end(), record.begin(), record.end());
    record.clear();
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const int ln = static_cast<int>(i) + 1;
    const auto w = SplitWords(lines[i]);
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "graph") {
      finish();
      if (w.size() != 2) throw Error(ln, "graph N");
      graph = static_cast<int>(ParseNumber(w[1], ln, 1, 32767));
      if (static_cast<size_t>(graph) != out.size() / length + 1)
        throw Error(ln, "graph " + w[1] + " is out of order (graph " +
                            std::to_string(out.size() / length + 1) + " comes next)");
      graphLine = ln;
      record.assign(length, ' ');
    } else if (w[0] == "tail") {
      finish();
      const auto bytes = UnquoteBytes(lines[i], ln);
      if (bytes.empty() || bytes.size() >= length)
        throw Error(ln, "a tail has 1 to " + std::to_string(length - 1) + " bytes");
      out.insert(out.end(), bytes.begin(), bytes.end());
    } else if (const FieldPlace* f = FieldNamed(w[0])) {
      if (record.empty()) throw Error(ln, "\"graph N\" comes before its fields");
      const auto bytes = UnquoteBytes(lines[i], ln);
      if (static_cast<int>(bytes.size()) > f->width)
        throw Error(ln, std::string("the ") + f->name + " has " + std::to_string(bytes.size()) +
                            " characters; its field holds " + std::to_string(f->width));
      std::copy(bytes.begin(), bytes.end(), record.begin() + f->at);
    } else {
      throw Error(ln, "unknown line \"" + w[0] +
                          "\" (expected graph, key, options, title, legend, category or tail)");
    }
  }
  finish();
  if (out.empty()) throw Error(0, "no graphs");
  return out;
}

std::string DumpDta(std::span<const uint8_t> bytes) {
  const size_t length = exchange::kDefinitionRecordLength;
  std::string out = "# Graph definitions: one block a graph, record n being graph n.\n";
  size_t at = 0;
  for (int graph = 1; at + length <= bytes.size(); ++graph, at += length) {
    out += "graph " + std::to_string(graph) + "\n";
    for (const FieldPlace& f : kFields) {
      auto field = bytes.subspan(at + static_cast<size_t>(f.at), static_cast<size_t>(f.width));
      size_t used = field.size();
      while (used > 0 && field[used - 1] == ' ') --used;
      std::string name = f.name;
      name.resize(9, ' ');
      out += name + QuoteBytes(field.first(used)) + "\n";
    }
  }
  if (at < bytes.size()) out += "tail " + QuoteBytes(bytes.subspan(at)) + "\n";
  return out;
}

}  // namespace mkdata
