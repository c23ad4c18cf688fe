// How vlgrph learns what the terminal shows: its answer to the question, over a
// pseudo-terminal as a real one gives it, and the decision inside tmux.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "charts/graphics/image.h"

namespace {

using charts::ImageKind;
using Clock = std::chrono::steady_clock;

// A pseudo-terminal whose far end reads the question and answers in the given pieces.
class AnsweringTerminal {
 public:
  explicit AnsweringTerminal(std::vector<std::string> pieces) {
    termios raw{};
    cfmakeraw(&raw);
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, &raw, nullptr), 0);
    far_ = std::thread([this, pieces] {
      // The question first, as a terminal reads it, then the answer.
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 2000) > 0) {
        char buf[256];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) question_.assign(buf, static_cast<size_t>(n));
      }
      for (const auto& piece : pieces) {
        ssize_t ignored = write(master_, piece.data(), piece.size());
        (void)ignored;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~AnsweringTerminal() {
    if (far_.joinable()) far_.join();
    close(master_);
    close(slave_);
  }
  int Program() const { return slave_; }
  std::string Question() {
    if (far_.joinable()) far_.join();
    return question_;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::thread far_;
  std::string question_;
};

TEST(Detection, AnswersOfTerminals) {
  struct Case {
    const char* name;
    std::vector<std::string> answer;
    bool multiplexer;
    ImageKind expected;
  } cases[] = {
      {"sixel terminal", {"\x1b[?62;4;9;22c"}, false, ImageKind::kSixel},
      {"sixel answer in pieces", {"\x1b[?6", "2;9;4", "c"}, false, ImageKind::kSixel},
      {"kitty terminal", {"\x1b_Gi=31;OK\x1b\\", "\x1b[?62;22c"}, false, ImageKind::kKitty},
      {"plain terminal", {"\x1b[?1;2c"}, false, ImageKind::kText},
      {"a 4 that is not sixel", {"\x1b[?64;1;2c"}, false, ImageKind::kText},
      // tmux 3.3 as built by Debian answers for itself, without sixel.
      {"tmux", {"\x1b[?1;2c"}, true, ImageKind::kText},
      {"tmux that draws sixel", {"\x1b[?1;2;4c"}, true, ImageKind::kSixel},
      // A kitty answer passed through tmux is of a terminal whose images tmux cannot place.
      {"kitty through tmux", {"\x1b_Gi=31;OK\x1b\\", "\x1b[?1;2c"}, true, ImageKind::kText},
  };
  for (const auto& c : cases) {
    AnsweringTerminal t(c.answer);
    EXPECT_EQ(charts::AskTerminal(t.Program(), t.Program(), c.multiplexer, 2000), c.expected) << c.name;
    const std::string q = t.Question();
    EXPECT_NE(q.find("\x1b[c"), std::string::npos) << c.name;
    // Inside a multiplexer only the multiplexer is asked.
    EXPECT_EQ(q.find("\x1b_G") != std::string::npos, !c.multiplexer) << c.name;
  }
}

TEST(Detection, ATerminalThatNeverAnswersCostsOnlyTheTimeout) {
  AnsweringTerminal silent({});
  const auto start = Clock::now();
  EXPECT_EQ(charts::AskTerminal(silent.Program(), silent.Program(), false, 150), ImageKind::kText);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_GE(waited.count(), 140);
  EXPECT_LT(waited.count(), 2000);  // it gives up: no hang
}

TEST(Detection, TheMultiplexerIsKnownByItsEnvironment) {
  struct Case {
    const char* tmux;
    const char* sty;
    const char* term;
    bool inside;
  } cases[] = {{"/tmp/tmux-0/default,1,0", nullptr, "xterm-256color", true},
               {nullptr, "1234.pts-0.host", "xterm", true},
               {nullptr, nullptr, "tmux-256color", true},
               {nullptr, nullptr, "screen.xterm-256color", true},
               {nullptr, nullptr, "xterm-256color", false},
               {"", nullptr, "linux", false}};
  const char* term = std::getenv("TERM");
  const std::string savedTerm = term ? term : "";
  for (const auto& c : cases) {
    auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
    set("TMUX", c.tmux);
    set("STY", c.sty);
    set("TERM", c.term);
    EXPECT_EQ(charts::InMultiplexer(), c.inside) << c.term;
  }
  unsetenv("TMUX");
  unsetenv("STY");
  setenv("TERM", savedTerm.c_str(), 1);
}

}  // namespace
