#pragma once
// The program's console: which backend runs it, start and end of the run, and what is
// handed on to the next program of the suite when one replaces another.
#include <memory>
#include <string>
#include <string_view>

namespace console {

class Terminal;

// Starts the backend: headless when VLTR_KEYS is set, the terminal otherwise. A screen
// picture and queued keys left by the previous program are taken over. Gives why it could
// not start (a key script that cannot be read or names an unknown key), for the caller to
// tell without a screen; empty when it started.
[[nodiscard]] std::string StartConsole(std::string_view programName);
// Replaces the running backend (in-process tests use a headless one).
void UseTerminal(std::unique_ptr<Terminal> terminal, std::string_view programName);
// Restores the terminal (and writes the final headless dump); safe to call twice.
void StopConsole();
bool ConsoleStarted();
bool Headless();
Terminal* ActiveTerminal();
const std::string& ProgramName();

// The rows of the terminal a listing may use (console/tall_screen.h): at least 25, at most
// kMaxRows; 25 without a terminal.
int TerminalRows();

// Shows the buffer now (the backends also do so whenever a key is awaited).
void Refresh();
// Draws the whole buffer again on the terminal, after something written to it directly (an
// image) took the picture off.
void Repaint();
// Shows the buffer if it was last shown by this more than a moment ago: a counter that
// moves during work is seen without the terminal drawing it a thousand times a second.
void ShowProgress();

// Ends the program: console stopped, then exit with the status.
[[noreturn]] void ExitProgram(int status);

// Puts the screen picture and the keyboard queue (and, headless, the rest of the key
// script) where the next program finds them; then stops the console. Used before exec.
void HandOver();

}  // namespace console
