// The field-value table: the cells of the slots' record buffers, by field kind.
#include "forms/cells.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "forms/form_definition.h"
#include "records/codec.h"
#include "records/layout.h"
#include "services/calendar.h"

namespace forms {

std::string ValueText(const FormSession& s, int g, int slot) {
  int type = FieldWord(s, slot, g, dw::kType);
  if (IsNumberKind(type)) {
    double v = CellNumber(s, g, slot, type);
    int d = FieldWord(s, slot, g, dw::kDecimals);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(d, 0, 10), v);
    return buf;
  }
  if (type == ft::kDate || type == ft::kDateDayFirst) {
    int v = CellInt(s, g, slot);
    return v > records::kNoDate ? services::SerialToDate(v) : "";
  }
  return CellText(s, g, slot);
}

namespace {

// Whether cell (f, slot) exists: an open slot's status byte or one of its fields.
bool HasCell(const FormSession& s, int f, int slot) {
  return slot >= 1 && slot <= kSlots && !s.record[slot].empty() && f >= 0 &&
         f <= FieldCount(s, slot);
}

// Cell (f, slot) as a field of the record codec, read and written as the given kind.
records::Field CellField(const FormSession& s, int f, int slot, records::Kind kind) {
  if (f == 0) return records::Field("", records::Kind::kText, 0, 1);
  return records::Field("", kind, s.cellOffset[slot][f], FieldWord(s, slot, f, dw::kWidth));
}

records::RecordView ViewOf(const FormSession& s, int slot) {
  return records::RecordView(std::span<const uint8_t>(s.record[slot]));
}

records::MutableRecord RecordOf(FormSession& s, int slot) {
  return records::MutableRecord(std::span<uint8_t>(s.record[slot]));
}

}  // namespace

std::span<uint8_t> Cell(FormSession& s, int f, int slot) {
  if (!HasCell(s, f, slot)) return {};
  const records::Field field = CellField(s, f, slot, records::Kind::kText);
  return std::span<uint8_t>(s.record[slot]).subspan(static_cast<size_t>(field.offset),
                                                   static_cast<size_t>(field.width));
}

std::span<const uint8_t> Cell(const FormSession& s, int f, int slot) {
  return Cell(const_cast<FormSession&>(s), f, slot);
}

int CellInt(const FormSession& s, int f, int slot) {
  if (!HasCell(s, f, slot)) return 0;
  return ViewOf(s, slot).Int(CellField(s, f, slot, records::Kind::kInteger));
}

double CellSingle(const FormSession& s, int f, int slot) {
  if (!HasCell(s, f, slot)) return 0;
  return ViewOf(s, slot).Single(CellField(s, f, slot, records::Kind::kSingle));
}

double CellDouble(const FormSession& s, int f, int slot) {
  if (!HasCell(s, f, slot)) return 0;
  return ViewOf(s, slot).Double(CellField(s, f, slot, records::Kind::kDouble));
}

double CellNumber(const FormSession& s, int f, int slot, int type) {
  switch (type) {
    case ft::kSingle: return CellSingle(s, f, slot);
    case ft::kDouble:
    case ft::kMoney: return CellDouble(s, f, slot);
    default: return CellInt(s, f, slot);
  }
}

std::string CellText(const FormSession& s, int f, int slot) {
  if (!HasCell(s, f, slot)) return {};
  return std::string(ViewOf(s, slot).Text(CellField(s, f, slot, records::Kind::kText)));
}

void SetCellInt(FormSession& s, int f, int slot, int value) {
  if (HasCell(s, f, slot)) RecordOf(s, slot).SetInt(CellField(s, f, slot, records::Kind::kInteger), value);
}

void SetCellSingle(FormSession& s, int f, int slot, double v) {
  if (HasCell(s, f, slot)) RecordOf(s, slot).SetSingle(CellField(s, f, slot, records::Kind::kSingle), v);
}

void SetCellDouble(FormSession& s, int f, int slot, double v) {
  if (HasCell(s, f, slot)) RecordOf(s, slot).SetDouble(CellField(s, f, slot, records::Kind::kDouble), v);
}

void SetCellText(FormSession& s, int f, int slot, std::string_view text) {
  if (HasCell(s, f, slot)) RecordOf(s, slot).SetText(CellField(s, f, slot, records::Kind::kText), text);
}

void ClearRecord(FormSession& s) {
  if (s.record[1].empty()) return;
  const int n = FieldCount(s, 1);
  std::vector<records::Field> fields;
  for (int f = 1; f <= n; ++f) {
    const int type = FieldWord(s, 1, f, dw::kType);
    const auto kind = records::IsKind(type) ? static_cast<records::Kind>(type) : records::Kind::kText;
    fields.push_back(CellField(s, f, 1, kind));
  }
  records::ClearRecord({s.name, RecordLength(s, 1), fields}, RecordOf(s, 1));
}

}  // namespace forms
