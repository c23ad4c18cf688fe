#pragma once
// The record files of an open form: opening the form with its record file and look-up
// files, the choice lists, and reading and writing records. Nothing here draws: what the
// rider must be told comes back for the caller to show (row 25, or stderr without a screen).
#include <string>
#include <string_view>

#include "forms/session.h"
#include "services/result.h"

namespace forms {

struct OpenedForm {
  int records = 0;
  // What the rider must be told though the form opened (a record file that ends in part of
  // a record, or holds more records than can be used); empty when there is nothing.
  std::string notice;
  // The file the bytes of an unfinished record at the end were moved to; empty when none were.
  std::string setAside;
};

// Loads NAME.FRM into column 1, opens NAME.DAT as slot 1, links the look-up files and
// builds the choice lists. Fails when the form is missing (the trap's "file not found"
// number), cannot be used, or its record file cannot be opened (a fault the trap has shown:
// Failure::shown).
services::Result<OpenedForm> OpenForm(FormSession& s, std::string_view name);
services::Result<void> OpenRecordFile(FormSession& s, int slot, std::string_view name);
void LinkLookups(FormSession& s);
void BuildChoiceLists(FormSession& s);
// Closes every slot's file.
void CloseForm(FormSession& s);
bool SlotIsOpen(const OpenFiles& s, int slot);
int SlotRecordCount(const OpenFiles& s, int slot);

// Reads record r into the slot's buffer; false when the slot is closed, r is below 1 or the
// trap gave the read up.
bool ReadRecord(OpenFiles& s, int slot, int r);
bool IsDeleted(const OpenFiles& s, int slot);
// Writes the slot's record buffer as record r. A new record goes only where it can be read
// back: never past what a session can address, never over the bytes of an unfinished one.
services::Result<void> WriteRecord(FormSession& s, int slot, int r);

}  // namespace forms
