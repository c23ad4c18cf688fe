#pragma once
// The field-value table: cell (f, slot) is field f of a slot's record buffer, (0, slot) its
// status byte. Values go in and out of the cells by their field kind.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "forms/session.h"

namespace forms {

std::span<uint8_t> Cell(FormSession& s, int f, int slot);
std::span<const uint8_t> Cell(const FormSession& s, int f, int slot);
int CellInt(const FormSession& s, int f, int slot);
double CellSingle(const FormSession& s, int f, int slot);
double CellDouble(const FormSession& s, int f, int slot);
std::string CellText(const FormSession& s, int f, int slot);
// A stored number of a numeric display type as a double.
double CellNumber(const FormSession& s, int f, int slot, int displayType);
void SetCellInt(FormSession& s, int f, int slot, int value);
void SetCellText(FormSession& s, int f, int slot, std::string_view text);
// A 4-byte single or 8-byte double into a cell (writers of whole records: the sample log).
void SetCellSingle(FormSession& s, int f, int slot, double v);
void SetCellDouble(FormSession& s, int f, int slot, double v);
// Slot 1's record buffer as an empty form stores it: text blank, numbers 0, dates empty, no
// choice made (writers of whole records: the sample log, the import).
void ClearRecord(FormSession& s);
// The text of field g of a slot's record buffer as a choice list or a look-up shows it.
std::string ValueText(const FormSession& s, int g, int slot);

}  // namespace forms
