#pragma once
// The graph definition file VLGRPH.DTA: one 95-byte record a graph (record n is graph n),
// installed with the suite (compiled by mkdata) and never written by it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/result.h"

namespace exchange {

constexpr std::string_view kDefinitionFile = "VLGRPH.DTA";
constexpr int kDefinitionRecordLength = 95;

// Field places in the record (0-based offsets and widths).
namespace dta {
constexpr int kKeyAt = 0, kKeyWidth = 30;
constexpr int kOptionsAt = 30, kOptionsWidth = 5;
constexpr int kTitleAt = 35, kTitleWidth = 20;
constexpr int kLegendAt = 55, kLegendWidth = 20;
constexpr int kCategoryAt = 75, kCategoryWidth = 20;
}  // namespace dta

// One record with its texts as stored (blank padding removed on the right).
struct GraphDefinition {
  std::string keyText;          // begins the summary lines that belong to the graph
  std::string options;          // digit 1 the period kind; the others are not read
  std::string titlePrefix;
  std::string legendCaption;
  std::string categoryCaption;  // blank: the measure caption takes its place
};

// The message of an unusable definition, shown before vltrlog comes back.
constexpr std::string_view kCorruptedMessage = "Corrupted file - restore VLGRPH.DTA";

// A definition from its record bytes (a short record reads as blanks). A key text that is
// empty or all blanks is a failure with kCorruptedMessage.
services::Result<GraphDefinition> DefinitionFromRecord(std::span<const uint8_t> record);

// The record bytes of a definition; texts longer than their field are an error (the
// installed data is compiled from text, so a long field is a fault of its source).
services::Result<std::vector<uint8_t>> RecordFromDefinition(const GraphDefinition& d);

}  // namespace exchange
