#pragma once
// The form of a gear set of more than ten cogs: the cog fields moved to one row a cog, and
// cogs 11 to 13 edited below cog 10 as if they were fields 24 to 26 of the form.
#include "forms/editor.h"
#include "gearcalc/vltrgc.h"

namespace gearcalc {

// The cog fields in the rows of the form, or one row a cog for a set of more than ten.
void PlaceCogFields(Calculator& c, bool wide);

// Lays the table out for ten cogs or for more: the cogs typed so far move with their fields,
// and the fields' colour goes with them. Nothing when the form is laid out so already.
void LayOutCogs(Calculator& c, bool wide);

// Writes cog 11, 12 or 13 of c.wideCogs in its place (blank for none).
void ShowWideCog(const Calculator& c, int cog);

// One visit of field 24, 25 or 26 (cog 11, 12 or 13), edited as the cog fields are.
forms::Visit VisitWideCog(Calculator& c, int f, const forms::Visit& previous);

// The field the exit of field 24, 25 or 26 moves to, as the form's own moves go (after 26:
// field 1); 0 when the key is not a move.
int WideCogMove(int f, const forms::EditExit& exit);

}  // namespace gearcalc
