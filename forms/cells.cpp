// The field-value table: the cells of the slots' record buffers, by field kind.
#include "forms/cells.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/form_definition.h"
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
    return v > kNoDate ? services::SerialToDate(v) : "";
  }
  return CellText(s, g, slot);
}

std::span<uint8_t> Cell(FormSession& s, int f, int slot) {
  if (slot < 1 || slot > kSlots || s.record[slot].empty() || f < 0 || f > FieldCount(s, slot))
    return {};
  if (f == 0) return std::span<uint8_t>(s.record[slot].data(), 1);
  int off = s.cellOffset[slot][f];
  int width = FieldWord(s, slot, f, dw::kWidth);
  return std::span<uint8_t>(s.record[slot].data() + off, width);
}

std::span<const uint8_t> Cell(const FormSession& s, int f, int slot) {
  return Cell(const_cast<FormSession&>(s), f, slot);
}

// The first n bytes of a cell, zeros where the cell is narrower.
static void CellBytes(const FormSession& s, int f, int slot, uint8_t* out, size_t n) {
  auto c = Cell(s, f, slot);
  std::memset(out, 0, n);
  std::memcpy(out, c.data(), std::min(n, c.size()));
}

int CellInt(const FormSession& s, int f, int slot) {
  uint8_t b[2];
  CellBytes(s, f, slot, b, 2);
  return static_cast<int16_t>(b[0] | (b[1] << 8));
}

double CellSingle(const FormSession& s, int f, int slot) {
  uint8_t b[4];
  CellBytes(s, f, slot, b, 4);
  uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

double CellDouble(const FormSession& s, int f, int slot) {
  uint8_t b[8];
  CellBytes(s, f, slot, b, 8);
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
  double v;
  std::memcpy(&v, &u, 8);
  return v;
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
  auto c = Cell(s, f, slot);
  return std::string(c.begin(), c.end());
}

static void PutBytes(FormSession& s, int f, int slot, const uint8_t* b, size_t n) {
  auto c = Cell(s, f, slot);
  std::memcpy(c.data(), b, std::min(n, c.size()));
}

void SetCellInt(FormSession& s, int f, int slot, int value) {
  uint16_t u = static_cast<uint16_t>(std::clamp(value, -32768, 32767));
  uint8_t b[2] = {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
  PutBytes(s, f, slot, b, 2);
}

void SetCellSingle(FormSession& s, int f, int slot, double v) {
  float fv = static_cast<float>(v);
  uint32_t u;
  std::memcpy(&u, &fv, 4);
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  PutBytes(s, f, slot, b, 4);
}

void SetCellDouble(FormSession& s, int f, int slot, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  PutBytes(s, f, slot, b, 8);
}

void ClearRecord(FormSession& s) {
  auto& b = s.record[1];
  std::fill(b.begin(), b.end(), ' ');
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    switch (FieldWord(s, 1, f, dw::kType)) {
      case ft::kInteger:
      case ft::kChoice:
      case ft::kLookDisplay: SetCellInt(s, f, 1, 0); break;
      case ft::kSingle: SetCellSingle(s, f, 1, 0); break;
      case ft::kDouble:
      case ft::kMoney: SetCellDouble(s, f, 1, 0); break;
      case ft::kDate:
      case ft::kDateDayFirst: SetCellInt(s, f, 1, kNoDate); break;
      default: break;
    }
  }
}

void SetCellText(FormSession& s, int f, int slot, std::string_view text) {
  auto c = Cell(s, f, slot);
  for (size_t i = 0; i < c.size(); ++i) c[i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}


}  // namespace forms
