#pragma once
// Record layouts: the fields of a record file in order, with where each stands. The
// installed files' layouts are declared in installed.h; any other comes from its form.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/codec.h"
#include "services/result.h"

namespace records {

// The most fields a form has.
constexpr int kMaxFields = 70;

// A layout over fields held elsewhere (the declared ones, or a Layout's).
struct LayoutView {
  std::string_view file;  // the base name: RIDE for RIDE.DAT and RIDE.FRM
  int length = 0;         // bytes of a record, the status byte included
  std::span<const Field> fields;

  // The field of that name (case as the form spells it), or nullptr.
  const Field* Find(std::string_view name) const;
  // Field f counted from 1 as the form counts them, or nullptr.
  const Field* At(int f) const {
    return f >= 1 && static_cast<size_t>(f) <= fields.size() ? &fields[static_cast<size_t>(f) - 1] : nullptr;
  }
};

// Where a look-up field (look-up by value, look-up display, choice) takes its value from:
// the look-up file's base name as the form spells it, and the field of that file's form.
struct Lookup {
  std::string file;
  int field = 0;
};

// The number (from 1, as the form counts) of a field of a layout; 0 when it has none such.
constexpr int FieldNumber(LayoutView layout, const Field& f) {
  for (size_t i = 0; i < layout.fields.size(); ++i)
    if (layout.fields[i] == f) return static_cast<int>(i) + 1;
  return 0;
}

// A layout read from a form.
struct Layout {
  std::string file;
  int length = 0;
  std::vector<Field> fields;
  std::vector<Lookup> lookups;  // one per field; no file for a field that looks nothing up
  LayoutView View() const { return {file, length, fields}; }
  const Field* Find(std::string_view name) const { return View().Find(name); }
  const Field* At(int f) const { return View().At(f); }
};

// The layout a form's words describe (word 0 the field count, word 1 the record length,
// words 20f..20f+19 field f). Fails, saying why, when the count, a type or a width cannot
// be used or the fields do not fit the record. A look-up by value field keeps its own kind
// for display (nothing here knows the form it looks up), which shows nothing.
services::Result<Layout> LayoutFromForm(std::string_view file, std::span<const int16_t> words);

// NAME.FRM of the current directory as a layout (look-up by value fields take the kind of
// the field they look up where its form can be read). Fails naming the file when it is missing or
// damaged (number: the trap's "file not found" for a missing one).
services::Result<Layout> LoadLayout(std::string_view name);

// A record as an empty form stores it: the status byte a blank, text blank, numbers 0,
// dates empty, no choice made.
void ClearRecord(LayoutView layout, const MutableRecord& record);

}  // namespace records
