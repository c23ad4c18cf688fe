#pragma once
// The key check screen: shows what each key pressed becomes, so a user can see whether
// the terminal sends what the programs expect. Esc twice in a row leaves.
namespace console {

// Runs on the started console until Esc is pressed twice in a row.
void RunKeyCheck();

}  // namespace console
