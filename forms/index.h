#pragma once
// Index files: one 16-bit key per record of a record file, for the fields a form marks
// as indexed; five index slots per data-file session.
#include <string>
#include <string_view>

#include "forms/forms.h"

namespace forms {

// The most entries an index can address: entry positions are 16-bit.
constexpr int kIndexEntryLimit = 32767;
// The most entries an index file holds: its block, a word for entry 0 and one per entry,
// is at most 65,535 bytes.
constexpr int kIndexFileEntries = 32766;

// The key of the record in the slot's buffer for field f of that slot's form column.
int16_t IndexKey(const FormSession& s, int f, int slot = 1);
// The key of a stored text: its first two characters after leading blanks, in capitals.
int16_t TextKey(std::string_view text);

// Fills the index slots from the index files of the open form, rebuilding what is missing
// or out of step; sets the index capacity. Clears the screen at the end.
void LoadIndexes(FormSession& s);
// Keys of records 1..count of the open file for field f, written to the index file.
// The keys are returned (entries 0..count) for the caller to use.
std::vector<int16_t> RebuildIndex(FormSession& s, int f, std::string_view fileName, int count);
// Writes slot k's index file when it belongs to the open form and count >= 2.
bool SaveIndex(FormSession& s, int k, int id, int count);
// False when one of them could not be written.
bool SaveIndexes(FormSession& s, int count);
// Moves r to the next record whose key satisfies mode (0 equal, 1 at least, -1 at most),
// or to 0. Never reads past the slot's entries.
int SeekIndex(const LoadedIndexes& s, int k, int key, int mode, int direction, int count, int& r);
// The index slot with the identifier, or 0.
int IndexSlotOf(const LoadedIndexes& s, int id);
// Key upkeep of StoreRecord: field f's key of slot 1's buffer into entry r.
void UpdateIndexKey(FormSession& s, int f, int r);

// Index file name for field f of a column: its field name + ".NDX".
std::string IndexFileName(const FormTables& s, int column, int f);

}  // namespace forms
