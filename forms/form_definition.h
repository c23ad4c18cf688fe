#pragma once
// Form definitions: the form table's words, the field descriptors and what they say about
// each field, and the loading and checking of NAME.FRM.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "forms/session.h"
#include "services/result.h"

namespace forms {

// Form table access; words outside the column read as 0.
int16_t FormWord(const FormTables& s, int column, int word);
int FieldWord(const FormTables& s, int column, int field, int k);
int FieldCount(const FormTables& s, int column = 1);
int RecordLength(const FormTables& s, int column = 1);
// The 8-character name in words 12..15 (or 6..9 for the look-up name) without trailing blanks.
std::string WordText(const FormTables& s, int column, int word, int chars);
std::string FieldName(const FormTables& s, int column, int field);
std::string LookupName(const FormTables& s, int field);
int FieldSlot(const FormTables& s, int field);  // column 0, word 20f+10
// Whether the open form marks any of its own fields as indexed.
bool HasOwnIndexes(const FormTables& s);
// Whether a name read from a form can name a file of the current directory: 1 to 8
// characters of a plain base name, so that no form can reach a file elsewhere.
bool SafeBaseName(std::string_view name);
// The display type of field f of a column (11, 12: the type of the look-up field, 0 when
// its look-up file is not open).
int DisplayType(const FormSession& s, int column, int field);

// Checks a form block (words): a failure says why it cannot be used.
services::Result<void> CheckFormWords(std::span<const int16_t> words);

// Loads NAME.FRM into a column. A missing file fails with the trap's "file not found"
// number, a damaged one with why it cannot be used.
services::Result<void> LoadForm(FormTables& s, int column, std::string_view name);

FieldInfoData FieldInfo(const FormSession& s, int f);

}  // namespace forms
