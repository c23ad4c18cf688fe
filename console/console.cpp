#include "console/console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console/handover.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/terminal/terminal.h"

namespace console {
namespace {

std::unique_ptr<Terminal> g_terminal;
std::string g_program;
bool g_headless = false;
bool g_stopped = false;

}  // namespace

std::string StartConsole(std::string_view programName) {
  g_program = std::string(programName);
  TakeOverFromPredecessor();
  const char* keys = std::getenv("VLTR_KEYS");
  g_headless = keys != nullptr;
  std::string error;
  g_terminal = g_headless ? MakeHeadlessTerminal(&error) : MakeNcursesTerminal();
  if (!g_terminal) return error;
  g_stopped = false;
  std::atexit([] { StopConsole(); });
  return {};
}

void UseTerminal(std::unique_ptr<Terminal> terminal, std::string_view programName) {
  g_program = std::string(programName);
  g_terminal = std::move(terminal);
  g_headless = true;
  g_stopped = false;
  ClearKeyQueue();
}

void StopConsole() {
  if (g_stopped || !g_terminal) return;
  g_stopped = true;
  g_terminal->Restore();
}

bool ConsoleStarted() { return g_terminal != nullptr && !g_stopped; }
bool Headless() { return g_headless; }
Terminal* ActiveTerminal() { return g_stopped ? nullptr : g_terminal.get(); }
const std::string& ProgramName() { return g_program; }

int TerminalRows() {
  const Terminal* t = ActiveTerminal();
  return t ? std::clamp(t->Rows(), kRows, kMaxRows) : kRows;
}

void Refresh() {
  if (auto* t = ActiveTerminal()) t->Show(Screen());
}

void Repaint() {
  if (auto* t = ActiveTerminal()) {
    t->Repaint();
    t->Show(Screen());
  }
}

void ShowProgress() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last{};
  constexpr auto kEvery = std::chrono::milliseconds(40);  // 25 pictures a second
  const Clock::time_point now = Clock::now();
  if (now - last < kEvery) return;
  last = now;
  Refresh();
}

void ExitProgram(int status) {
  StopConsole();
  std::fflush(nullptr);
  std::exit(status);
}

void HandOver() {
  Refresh();
  LeaveForSuccessor();
  StopConsole();
}

}  // namespace console
