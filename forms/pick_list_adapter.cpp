#include "forms/pick_list_adapter.h"

#include "picklist/pick_list.h"
#include "services/text.h"

namespace forms::pick_list_adapter {

int PickFromList(const std::vector<std::string>& items, int& choice, int width, int lastRow,
                 const console::ColourSet& colours) {
  std::vector<std::string> list;
  list.reserve(items.size() + 1);
  list.emplace_back();
  for (const auto& item : items) list.push_back(item.empty() ? std::string(" ") : item);
  std::string key;
  picklist::ListMode mode = picklist::ListMode::kModal;
  picklist::VertMenuState state;
  picklist::VertMenu(list, choice, width, lastRow, key, mode, colours, state);
  return key == "\r" ? 13 : 27;
}

std::string EmptyListMessage(std::string_view lookupFile) {
  struct Keeper {
    std::string_view file, entries, item;
  };
  // The record files of vltrlog's File menu that choice fields look up.
  constexpr Keeper kKeepers[] = {{"BIKE", "bikes", "Bike File"},
                                 {"ROUTE", "routes", "Route File"},
                                 {"MISC", "entries", "Miscellaneous"}};
  const std::string name = services::Trim(lookupFile);
  for (const Keeper& k : kKeepers)
    if (services::EqualNoCase(name, k.file))
      return "This list has no " + std::string(k.entries) + " yet: add them under File > " +
             std::string(k.item) + ".";
  return "This list is empty: " + name + ".DAT holds no records.";
}

}  // namespace forms::pick_list_adapter
