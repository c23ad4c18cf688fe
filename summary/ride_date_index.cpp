#include "summary/ride_date_index.h"

#include <filesystem>
#include <system_error>

#include "records/installed.h"

namespace summary {

std::optional<std::vector<long>> RidesDatedWithin(const services::FolderNames& folder,
                                                  const std::string& ridePath, long rideCount,
                                                  int first, int last) {
  const std::optional<std::string> path =
      folder.Find(std::string(records::ride::kRdate.name) + ".NDX");
  if (!path) return std::nullopt;
  std::error_code e1, e2;
  const auto indexTime = std::filesystem::last_write_time(*path, e1);
  const auto rideTime = std::filesystem::last_write_time(ridePath, e2);
  if (e1 || e2 || indexTime < rideTime) return std::nullopt;
  auto block = services::LoadImage(*path);
  if (!block) return std::nullopt;
  const std::vector<int16_t> keys = services::WordsFromBytes(*block);
  if (static_cast<long>(keys.size()) - 1 != rideCount) return std::nullopt;
  std::vector<long> rides;
  for (long r = 1; r <= rideCount; ++r)
    if (keys[static_cast<size_t>(r)] >= first && keys[static_cast<size_t>(r)] <= last) rides.push_back(r);
  return rides;
}

}  // namespace summary
