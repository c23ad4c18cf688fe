#pragma once
// The real terminal given back on every way out: end signals, faults and std::terminate
// restore it from bytes prepared beforehand (endwin() is not safe in a signal handler), and
// window-size changes arrive through a pipe the input side polls.
#include <termios.h>

#include <string_view>

namespace console {

// Installs the handlers once, before ncurses starts, so that it keeps its hands off them.
void InstallTerminalHandlers();

// The fault signals have this one owner. A bus error at an address that a part of the
// program can mend (a page of a mapped record file another program cut short) goes to the
// mender first, in the handler: true when mended, and the work goes on; otherwise the
// terminal is given back and the fault ends the program. Setting it installs the bus-error
// handler, with the terminal's or without.
using FaultMender = bool (*)(const void* address);
void SetBusErrorMender(FaultMender mender);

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
