#pragma once
// Times as the XML recordings write them (ISO 8601: 2020-03-06T00:23:46.000Z, with Z or an
// offset such as +01:00), as seconds since 1970-01-01 UTC.
#include <optional>
#include <string_view>

namespace rideimport {

std::optional<double> ParseIsoTime(std::string_view text);

}  // namespace rideimport
