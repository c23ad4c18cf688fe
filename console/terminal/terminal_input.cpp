#include "console/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "console/terminal/terminal_signals.h"
#include "console/terminal/curses.h"

namespace console {

void TerminalInput::Start() {
  if (const char* d = std::getenv("ESCDELAY"); d && *d) {
    int ms = std::atoi(d);
    if (ms > 0 && ms <= 2000) escDelayMs_ = ms;
  }
  SetUpDecoder();
}

void TerminalInput::SetUpDecoder() {
  const char* kf13 = TerminalCap("kf13");
  ShiftFunctionStyle style = KeyDecoder::StyleForF13(kf13 ? kf13 : "");
  decoder_ = KeyDecoder(style);
  auto add = [&](const char* cap, int scanCode) {
    if (const char* s = TerminalCap(cap)) decoder_.AddSequence(s, KeyEvent::Extended(scanCode));
  };
  for (int n = 1; n <= 10; ++n) {
    add(("kf" + std::to_string(n)).c_str(), scan::kF1 + n - 1);
    int shifted = style == ShiftFunctionStyle::kPlusTen ? n + 10 : n + 12;
    add(("kf" + std::to_string(shifted)).c_str(), scan::kShiftF1 + n - 1);
  }
  add("kcuu1", scan::kUp);
  add("kcud1", scan::kDown);
  add("kcub1", scan::kLeft);
  add("kcuf1", scan::kRight);
  add("khome", scan::kHome);
  add("kend", scan::kEnd);
  add("kich1", scan::kIns);
  add("kdch1", scan::kDel);
  add("kpp", scan::kPgUp);
  add("knp", scan::kPgDn);
  add("kcbt", scan::kShiftTab);
  add("kHOM5", scan::kCtrlHome);
  add("kEND5", scan::kCtrlEnd);
  add("kLFT5", scan::kCtrlLeft);
  add("kRIT5", scan::kCtrlRight);
}

std::optional<KeyEvent> TerminalInput::Poll(int timeoutMs) {
  const auto start = Clock::now();
  for (;;) {
    if (injected_) {
      const KeyEvent k = *injected_;
      injected_.reset();
      return k;
    }
    KeyEvent k = decoder_.Next();
    if (!k.Empty()) return k;
    int wait = -1;
    if (timeoutMs >= 0) {
      auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      wait = std::max<int>(0, timeoutMs - static_cast<int>(spent.count()));
    }
    if (decoder_.Waiting()) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(escDeadline_ - Clock::now());
      int esc = std::max<int>(0, static_cast<int>(left.count()) + 1);
      wait = wait < 0 ? esc : std::min(wait, esc);
    }
    int ready = WaitForInput(wait);
    if (ready < 0) continue;  // interrupted or resized
    if (ready > 0) {
      Read(false);
      continue;
    }
    if (decoder_.Waiting() && Clock::now() >= escDeadline_) {
      decoder_.Expire();
      continue;
    }
    if (timeoutMs >= 0 && Clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
      return std::nullopt;
    }
  }
}

KeyEvent TerminalInput::TakeDecoded() {
  KeyEvent k = decoder_.Next();
  if (k.Empty() && decoder_.Waiting() && Clock::now() >= escDeadline_) {
    decoder_.Expire();
    k = decoder_.Next();
  }
  return k;
}

int TerminalInput::MsUntilLoneEsc() const {
  if (!decoder_.Waiting()) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(escDeadline_ - Clock::now());
  return std::max<int>(0, static_cast<int>(left.count()) + 1);
}

int TerminalInput::WaitForInput(int timeoutMs) {
  const int resize = ResizePipe();
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {resize, POLLIN, 0}};
  int rc = poll(fds, resize >= 0 ? 2 : 1, timeoutMs);
  if (rc < 0) return -1;
  if (rc > 0 && (fds[1].revents & POLLIN)) {
    DrainResizePipe();
    onResize_();
    return -1;
  }
  if (rc > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return 1;
  return 0;
}

void TerminalInput::Read(bool discard) {
  char buf[256];
  ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    onHangUp_();
    std::exit(128 + SIGHUP);
  }
  if (discard) return;
  decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)));
  escDeadline_ = Clock::now() + std::chrono::milliseconds(escDelayMs_);
}

}  // namespace console
