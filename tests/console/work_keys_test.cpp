#include "console/work_keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "tests/support/headless_console.h"

namespace {

using console::KeyEvent;

// Keys queued before the work (handed on, or typed ahead), the script's next keys, and what
// the work sees and leaves queued after a number of looks.
TEST(WorkKeys, EscStopsTheWorkAndOtherKeysStayQueued) {
  struct Case {
    const char* what;
    std::string queued;
    const char* script;
    bool stops;
    std::string left;
  } cases[] = {
      {"nothing typed", "", "", false, ""},
      {"Esc next in the script", "", "Esc", true, ""},
      {"a key, then Esc, in the script", "", "\"a\" Esc", false, "a"},
      {"Esc queued behind other keys", "ab\x1b", "", true, "ab"},
      {"an extended key kept as one", std::string("\0\x3b", 2), "Esc", false,
       std::string("\0\x3b", 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console::StartHeadlessConsole(c.script);
    console::StuffKeys(c.queued);
    bool stopped = false;
    for (int record = 0; record < 5 && !stopped; ++record) stopped = console::EscDuringWork();
    EXPECT_EQ(stopped, c.stops);
    EXPECT_EQ(console::QueuedKeys(), c.left);
  }
}

TEST(WorkKeys, KeyDuringWorkTakesTheFirstKeyTyped) {
  console::StartHeadlessConsole("\"x\" \"y\"");
  EXPECT_EQ(console::KeyDuringWork(), KeyEvent::Char('x'));
  EXPECT_EQ(console::KeyDuringWork(), KeyEvent::Char('y'));
  EXPECT_TRUE(console::KeyDuringWork().Empty());
}

}  // namespace
