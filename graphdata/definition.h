#pragma once
// A graph's definition as vllogg uses it: its record of VLGRPH.DTA (exchange/
// graph_definition.h) read, and what its options say the period is.
#include "exchange/graph_definition.h"
#include "services/result.h"

namespace graphdata {

using exchange::GraphDefinition;
using exchange::kCorruptedMessage;
using exchange::kDefinitionFile;
using exchange::DefinitionFromRecord;
using exchange::kDefinitionRecordLength;
using exchange::RecordFromDefinition;
namespace dta = exchange::dta;

// What the first option digit says the period is.
enum class PeriodKind { kYear = 1, kMonths = 2, kRoute = 3 };

// The period kind of the first option digit; anything but 1 or 3 is a range of months.
PeriodKind PeriodKindOf(const GraphDefinition& d);

// Record `graph` of VLGRPH.DTA in the current directory. A missing file or a number that
// has no record is the same failure as a blank key text.
services::Result<GraphDefinition> ReadDefinition(int graph);

}  // namespace graphdata
