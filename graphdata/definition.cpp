#include "graphdata/definition.h"

#include "records/record_file.h"
#include "services/files.h"
#include "services/text.h"

namespace graphdata {

PeriodKind PeriodKindOf(const GraphDefinition& d) {
  const char digit = d.options.empty() ? ' ' : d.options[0];
  if (digit == '1') return PeriodKind::kYear;
  if (digit == '3') return PeriodKind::kRoute;
  return PeriodKind::kMonths;
}

services::Result<GraphDefinition> ReadDefinition(int graph) {
  if (!services::FileExists(kDefinitionFile)) return services::Fail(std::string(kCorruptedMessage));
  records::RecordFile file;
  if (!file.Open(kDefinitionFile, kDefinitionRecordLength, /*readOnly=*/true))
    return services::Fail(std::string(kCorruptedMessage));
  if (graph < 1 || graph > file.Count()) return services::Fail(std::string(kCorruptedMessage));
  std::vector<uint8_t> record(kDefinitionRecordLength);
  if (!file.Read(graph, record)) return services::Fail(std::string(kCorruptedMessage));
  return exchange::DefinitionFromRecord(record);
}

}  // namespace graphdata
