#pragma once
// The real terminal given back on every way out: end signals, faults and std::terminate
// restore it from bytes prepared beforehand (endwin() is not safe in a signal handler), and
// window-size changes arrive through a pipe the input side polls.
#include <termios.h>

#include <string_view>

namespace console {

// Installs the handlers once, before ncurses starts, so that it keeps its hands off them.
void InstallTerminalHandlers();

// What the emergency restore writes to fd and the modes it sets again; the bytes are
// replaced whenever the terminal's size changes.
void SetEmergencyTerminal(int fd, const termios& modes);
void SetEmergencyBytes(std::string_view bytes);
// Armed while the terminal is in full-screen mode.
void ArmEmergencyRestore(bool armed);

// The read end of the window-size pipe (-1 when there is none), and emptying it.
int ResizePipe();
void DrainResizePipe();

}  // namespace console
