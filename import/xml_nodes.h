#pragma once
// Reading the XML recordings by their elements' local names, so that whichever prefix a
// file gives a namespace (ns3:TPX, TPX with a default namespace, gpxtpx:hr) reads the same.
#include <optional>
#include <string_view>

#include <pugixml.hpp>

namespace rideimport::xml {

std::string_view LocalName(const pugi::xml_node& n);
pugi::xml_node Child(const pugi::xml_node& n, std::string_view local);
// The first element below n, at most depth levels down, with the local name.
pugi::xml_node Descendant(const pugi::xml_node& n, std::string_view local, int depth = 4);
// The number in a child's text (or a path of children), when it holds one.
std::optional<double> Number(const pugi::xml_node& n);
std::optional<double> ChildNumber(const pugi::xml_node& n, std::string_view local);

}  // namespace rideimport::xml
