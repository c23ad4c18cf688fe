#include "exchange/graph_definition.h"

#include <algorithm>

#include "services/text.h"

namespace exchange {
namespace {

std::string Field(std::span<const uint8_t> record, int at, int width) {
  std::string s(static_cast<size_t>(width), ' ');
  for (int i = 0; i < width; ++i)
    if (static_cast<size_t>(at + i) < record.size())
      s[static_cast<size_t>(i)] = static_cast<char>(record[static_cast<size_t>(at + i)]);
  return s;
}

}  // namespace

services::Result<GraphDefinition> DefinitionFromRecord(std::span<const uint8_t> record) {
  using namespace dta;
  GraphDefinition d;
  d.keyText = services::TrimRight(Field(record, kKeyAt, kKeyWidth));
  // A record of zeros (a file cut short, or padded by an editor) is as unusable as blanks.
  if (d.keyText.empty() || std::all_of(d.keyText.begin(), d.keyText.end(),
                                       [](char c) { return c == ' ' || c == '\0'; }))
    return services::Fail(std::string(kCorruptedMessage));
  d.options = services::TrimRight(Field(record, kOptionsAt, kOptionsWidth));
  d.titlePrefix = services::TrimRight(Field(record, kTitleAt, kTitleWidth));
  d.legendCaption = services::TrimRight(Field(record, kLegendAt, kLegendWidth));
  d.categoryCaption = services::TrimRight(Field(record, kCategoryAt, kCategoryWidth));
  return d;
}

services::Result<std::vector<uint8_t>> RecordFromDefinition(const GraphDefinition& d) {
  using namespace dta;
  std::vector<uint8_t> record(kDefinitionRecordLength, ' ');
  struct Place {
    const std::string& text;
    int at, width;
    const char* name;
  } places[] = {{d.keyText, kKeyAt, kKeyWidth, "key text"},
                {d.options, kOptionsAt, kOptionsWidth, "options"},
                {d.titlePrefix, kTitleAt, kTitleWidth, "title prefix"},
                {d.legendCaption, kLegendAt, kLegendWidth, "legend caption"},
                {d.categoryCaption, kCategoryAt, kCategoryWidth, "category caption"}};
  for (const Place& p : places) {
    if (static_cast<int>(p.text.size()) > p.width)
      return services::Fail(std::string("the ") + p.name + " \"" + p.text + "\" is longer than " +
                            std::to_string(p.width) + " characters");
    std::copy(p.text.begin(), p.text.end(), record.begin() + p.at);
  }
  return record;
}

}  // namespace exchange
