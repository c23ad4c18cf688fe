#include "forms/pick_list_adapter.h"

#include "picklist/pick_list.h"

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

}  // namespace forms::pick_list_adapter
