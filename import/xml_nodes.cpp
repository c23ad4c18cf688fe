#include "import/xml_nodes.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace rideimport::xml {

std::string_view LocalName(const pugi::xml_node& n) {
  std::string_view name = n.name();
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& n, std::string_view local) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c) == local) return c;
  return {};
}

pugi::xml_node Descendant(const pugi::xml_node& n, std::string_view local, int depth) {
  if (depth <= 0) return {};
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (LocalName(c) == local) return c;
    if (pugi::xml_node d = Descendant(c, local, depth - 1)) return d;
  }
  return {};
}

std::optional<double> Number(const pugi::xml_node& n) {
  if (!n) return std::nullopt;
  std::string_view t = n.child_value();
  while (!t.empty() && std::strchr(" \t\r\n", t.front())) t.remove_prefix(1);
  while (!t.empty() && std::strchr(" \t\r\n", t.back())) t.remove_suffix(1);
  double v;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> ChildNumber(const pugi::xml_node& n, std::string_view local) {
  return Number(Child(n, local));
}

}  // namespace rideimport::xml
