#pragma once
// Keys of the real terminal: stdin read as it comes, the terminfo key sequences decoded by
// KeyDecoder, a lone Esc told from the start of a sequence after ESCDELAY milliseconds, and
// window-size changes handed to the terminal while it waits.
#include <chrono>
#include <functional>
#include <optional>

#include "console/keys.h"
#include "console/terminal/key_decoder.h"

namespace console {

class TerminalInput {
 public:
  // onResize runs when the window size changed; onHangUp when the terminal is gone (it
  // gives the terminal back; the program then ends as a hang-up would).
  TerminalInput(std::function<void()> onResize, std::function<void()> onHangUp)
      : onResize_(std::move(onResize)), onHangUp_(std::move(onHangUp)) {}

  // After the terminal is set up: ESCDELAY and the terminal's key sequences.
  void Start();

  // A key within timeoutMs milliseconds (-1 waits as long as it takes, 0 only looks).
  std::optional<KeyEvent> Poll(int timeoutMs);

  // A key Poll gives before any other (the terminal's own news, such as a size change).
  void Inject(const KeyEvent& key) { injected_ = key; }

  // Reads what the keyboard sent; discard drops it.
  void Read(bool discard);
  // A key already read and decoded (a lone Esc once its delay is over), or none; and the
  // milliseconds until a lone Esc counts as one (-1: none is pending).
  KeyEvent TakeDecoded();
  int MsUntilLoneEsc() const;

 private:
  using Clock = std::chrono::steady_clock;
  void SetUpDecoder();
  // poll() on the keyboard and the resize pipe: > 0 keys waiting, 0 timed out, < 0 to retry.
  int WaitForInput(int timeoutMs);

  std::function<void()> onResize_;
  std::function<void()> onHangUp_;
  int escDelayMs_ = 50;
  KeyDecoder decoder_;
  Clock::time_point escDeadline_{};
  std::optional<KeyEvent> injected_;
};

}  // namespace console
