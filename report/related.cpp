/*
 * Joins a data form to its look-up forms and finds records in them. LinkRelatedForms loads the
 * forms and stores in each linked field the position of its form; ReadRelatedFiles then reads the
 * record files in that same order, so one position serves both lists. Record and FindByValue
 * depend on this and find nothing until the files are read.
 */
#include "report/related.h"

#include <algorithm>

#include "forms/forms.h"
#include "services/files.h"

namespace report {

std::span<const uint8_t> RelatedForms::Record(int k, int r) const {
  if (k < 0 || k >= static_cast<int>(files.size())) return {};
  return files[k].Record(r).Bytes();
}

int RelatedForms::FindByValue(const FieldDef& link, std::span<const uint8_t> record) {
  const int k = link.lookForm;
  if (k < 0 || k >= static_cast<int>(files.size())) return 0;
  const DataForm& rf = forms[k];
  if (link.lookField < 1 || link.lookField > rf.Count()) return 0;
  const FieldDef& g = rf.fields[link.lookField];
  const std::string_view own = FieldBytes(link, record);
  // Widths may differ: a 4-character value against a 6-character field is matched on the first 4.
  const size_t n = std::min<size_t>(own.size(), g.width);
  // The first record of each value of the matched field, over the width asked for: built
  // once per form and width, so every row is one look-up.
  ValueMap* map = nullptr;
  for (ValueMap& m : byValue_)
    if (m.form == k && m.width == n) map = &m;
  if (!map) {
    map = &byValue_.emplace_back();
    map->form = k;
    map->width = n;
    // Going from the last record down lets a lower number overwrite a higher one: if records 2 and
    // 7 share a value, 7 is stored first and 2 replaces it.
    for (long r = files[k].Count(); r >= 1; --r)
      map->first[std::string(FieldBytes(g, files[k].Record(r).Bytes()).substr(0, n))] = static_cast<int>(r);
  }
  auto it = map->first.find(std::string(own.substr(0, n)));
  return it == map->first.end() ? 0 : it->second;
}

services::Result<void> LinkRelatedForms(DataForm& form, RelatedForms& related) {
  for (int f = 1; f <= form.Count(); ++f) {
    FieldDef& fd = form.fields[f];
    if (fd.type < forms::ft::kLookValue || fd.type > forms::ft::kChoice || fd.lookName.empty())
      continue;
    int k = -1;
    // A form already loaded for another field is shared, not loaded twice.
    for (size_t i = 0; i < related.forms.size(); ++i)
      if (services::FileStem(related.forms[i].base) == fd.lookName) k = static_cast<int>(i);
    if (k < 0) {
      if (related.forms.size() >= 5 || !forms::SafeBaseName(fd.lookName)) continue;
      // Look-up forms are sought beside the data form: the base LOG/RIDE less its 4-character stem
      // leaves LOG/.
      const std::string dir = form.base.substr(0, form.base.size() - services::FileStem(form.base).size());
      auto loaded = LoadDataForm(dir + fd.lookName);
      if (!loaded) return loaded.failure();
      related.forms.push_back(std::move(*loaded));
      k = static_cast<int>(related.forms.size()) - 1;
    }
    fd.lookForm = k;
    const DataForm& rf = related.forms[k];
    // A choice field is linked too but keeps its own display type.
    if ((fd.type == forms::ft::kLookValue || fd.type == forms::ft::kLookDisplay) &&
        fd.lookField >= 1 && fd.lookField <= rf.Count())
      SetDisplayType(fd, rf.fields[fd.lookField].type);
  }
  return {};
}

services::Result<void> ReadRelatedFiles(RelatedForms& related) {
  // Old entries would shift the positions that the fields' lookForm refers to.
  related.files.clear();
  for (const DataForm& rf : related.forms) {
    // A look-up file that was never made has no records: its fields print blank.
    auto image = ReadRecordFile(rf.base + ".DAT", rf.recordLength);
    if (!image) return image.failure();
    related.files.push_back(std::move(*image));
  }
  return {};
}

}  // namespace report
