// The record files of an open form: opening, look-up files, choice lists, reading, writing.
#include "forms/record_file.h"

#include <algorithm>
#include <array>

#include "forms/cells.h"
#include "forms/form_definition.h"
#include "forms/index.h"
#include "services/errortrap.h"
#include "services/logbook_lock.h"
#include "services/text.h"

namespace forms {

void CloseForm(FormSession& s) {
  for (int slot = 1; slot <= kSlots; ++slot) {
    s.file[slot].Close();
    s.fileName[slot].clear();
    s.record[slot].clear();
  }
  s.choices.clear();
}

bool SlotIsOpen(const OpenFiles& s, int slot) {
  return slot >= 1 && slot <= kSlots && !s.fileName[slot].empty() && s.file[slot].IsOpen();
}

int SlotRecordCount(const OpenFiles& s, int slot) {
  if (!SlotIsOpen(s, slot)) return 0;
  long c = s.file[slot].Count();
  return static_cast<int>(std::min<long>(c, 32767));
}

services::Result<void> OpenRecordFile(FormSession& s, int slot, std::string_view name) {
  // The fields fit the record: the form's check (CheckFormWords) saw to that.
  const int n = FieldCount(s, slot), len = RecordLength(s, slot);
  int offset = 1;
  for (int f = 1; f <= n; ++f) {
    s.cellOffset[slot][f] = offset;
    offset += FieldWord(s, slot, f, dw::kWidth);
  }
  const std::string file = std::string(name) + ".DAT";
  // A fault opening the file went to the error trap first, which told it.
  if (auto opened = s.file[slot].Open(file, len); !opened) {
    s.fileName[slot].clear();
    return opened.failure().number != 0 ? services::ShownByTrap(opened.failure()) : opened.failure();
  }
  s.fileName[slot] = std::string(name);
  s.record[slot].assign(len, ' ');
  return {};
}

services::Result<OpenedForm> OpenForm(FormSession& s, std::string_view name) {
  CloseForm(s);
  for (int c = 1; c <= kSlots; ++c) s.form[c].fill(0);
  s.indexes = {};
  s.indexCapacity = 0;
  const std::string base(name);
  if (auto loaded = LoadForm(s, 1, name); !loaded) {
    if (loaded.failure().number == services::kFileNotFoundError) return loaded.failure();
    return services::Fail("The form " + base + ".FRM cannot be used: " + loaded.message() + ".");
  }
  s.name = base;
  if (auto opened = OpenRecordFile(s, 1, name); !opened) return opened.failure();
  s.recordCount = SlotRecordCount(s, 1);
  OpenedForm result;
  result.records = s.recordCount;
  const std::string file = base + ".DAT";
  if (const long whole = s.file[1].Count(); whole > kIndexEntryLimit)
    result.notice = file + " holds " + std::to_string(whole) + " records; only the first " +
                    std::to_string(kIndexEntryLimit) + " can be used.";
  else if (whole > kIndexFileEntries && HasOwnIndexes(s))
    result.notice = file + " has " + std::to_string(whole) + " records, too many for its index files.";
  else if (const long tail = s.file[1].PartialBytes(); tail > 0) {
    // Left by a write that was cut short: set aside, so that records can be added again.
    if (auto aside = s.file[1].SetAsideUnfinished(); aside && !aside->empty()) {
      result.setAside = *aside;
      result.notice = file + " ended in " + std::to_string(tail) + " bytes of an unfinished record: moved to " +
                      *aside + ".";
    } else
      result.notice = file + " ends in " + std::to_string(tail) +
                      " bytes of an unfinished record: kept, but nothing can be added.";
  }
  LinkLookups(s);
  BuildChoiceLists(s);
  return result;
}

void LinkLookups(FormSession& s) {
  std::array<std::string, kSlots + 1> list;
  int listed = 0;
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    int type = FieldWord(s, 1, f, dw::kType);
    if (type != ft::kLookValue && type != ft::kLookDisplay && type != ft::kChoice) continue;
    std::string look = services::Upper(LookupName(s, f));
    int slot = 0;
    for (int k = 2; k <= kSlots; ++k)
      if (!list[k].empty() && list[k] == look) slot = k;
    if (slot == 0 && listed < kMaxLookups && SafeBaseName(look)) {
      slot = 2 + listed++;
      list[slot] = look;
    }
    s.form[0][20 * f + 10] = static_cast<int16_t>(slot);
  }
  for (int k = 2; k <= kSlots; ++k) {
    s.fileName[k].clear();
    if (list[k].empty()) continue;
    // A missing or unusable look-up form, or a record file that cannot be opened, drops
    // that look-up file: its fields show nothing.
    if (!LoadForm(s, k, list[k]) || !OpenRecordFile(s, k, list[k])) s.form[k].fill(0);
  }
}

void BuildChoiceLists(FormSession& s) {
  s.choices.clear();
  const int n = FieldCount(s, 1);
  for (int f = 1; f <= n; ++f) {
    if (FieldWord(s, 1, f, dw::kType) != ft::kChoice) continue;
    ChoiceList list;
    list.field = f;
    int slot = FieldSlot(s, f);
    int g = FieldWord(s, 1, f, dw::kLookField);
    if (SlotIsOpen(s, slot) && g >= 1 && g <= FieldCount(s, slot)) {
      int count = SlotRecordCount(s, slot);
      for (int r = 1; r <= count; ++r) {
        if (!ReadRecord(s, slot, r) || IsDeleted(s, slot)) continue;
        list.texts.push_back(ValueText(s, g, slot));
        list.records.push_back(r);
      }
    }
    s.choices.push_back(std::move(list));
  }
}

bool ReadRecord(OpenFiles& s, int slot, int r) {
  if (!SlotIsOpen(s, slot) || r < 1) return false;
  // Faults go to the error trap inside the read; bytes past the end read as zeros.
  return s.file[slot].Read(r, s.record[slot]).ok();
}

bool IsDeleted(const OpenFiles& s, int slot) {
  return slot >= 1 && slot <= kSlots && !s.record[slot].empty() && s.record[slot][0] == '!';
}

services::Result<void> WriteRecord(FormSession& s, int slot, int r) {
  const std::string file = s.fileName[slot < 1 || slot > kSlots ? 0 : slot] + ".DAT";
  if (!SlotIsOpen(s, slot) || r < 1) return services::Fail("no record file is open to take the record");
  // A new record goes only where it can be read back: never over the bytes of an unfinished
  // record (they are kept as they are) and never past what a session can address.
  if (slot == 1 && r > kIndexEntryLimit)
    return services::Fail(file + " cannot take record " + std::to_string(r) +
                          ": a session reaches only " + std::to_string(kIndexEntryLimit) + ".");
  if (slot == 1 && r > s.file[1].Count() && s.file[1].PartialBytes() > 0)
    return services::Fail(file + " cannot take a new record: it ends in part of a record.");
  // Its indexes are out of step from the first change until the session saves them; the
  // mark outlives a session that dies before then.
  // The lock keeps room for its marks, so a full disk cannot keep one out; a fault of the
  // disk that still does is no reason to lose the ride being stored.
  if (slot == 1 && HasOwnIndexes(s)) (void)services::MarkFileChanging(s.fileName[1]);
  auto written = s.file[slot].Write(r, s.record[slot]);
  // A fault of the system went to the error trap, which told it before it gave up.
  if (!written && written.failure().number != 0)
    return services::ShownByTrap(written.failure());
  return written;
}

}  // namespace forms
