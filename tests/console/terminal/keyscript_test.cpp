#include "console/terminal/keyscript.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace console {
namespace {

struct ScriptCase {
  const char* script;
  std::vector<KeyEvent> keys;
};

TEST(KeyScript, TokensBecomeKeyEvents) {
  const ScriptCase cases[] = {
      {"Enter Esc Tab BkSp Space",
       {KeyEvent::Char(13), KeyEvent::Char(27), KeyEvent::Char(9), KeyEvent::Char(8),
        KeyEvent::Char(32)}},
      {"F1 F10 S-F2 S-F10", {KeyEvent::Extended(59), KeyEvent::Extended(68),
                             KeyEvent::Extended(85), KeyEvent::Extended(93)}},
      {"S-Tab C-Home C-End C-Left C-Right Ins Del",
       {KeyEvent::Extended(15), KeyEvent::Extended(119), KeyEvent::Extended(117),
        KeyEvent::Extended(115), KeyEvent::Extended(116), KeyEvent::Extended(82),
        KeyEvent::Extended(83)}},
      {"A-c A-Q", {KeyEvent::Extended(46), KeyEvent::Extended(16)}},
      {"\"a b\"\nUp", {KeyEvent::Char('a'), KeyEvent::Char(' '), KeyEvent::Char('b'),
                       KeyEvent::Extended(72)}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto items = ParseKeyScript(c.script, &error);
    ASSERT_TRUE(items) << c.script << ": " << error;
    std::vector<KeyEvent> keys;
    for (const auto& it : *items) keys.push_back(it.key);
    EXPECT_EQ(keys, c.keys) << c.script;
    // Written back, the script reads the same.
    auto again = ParseKeyScript(FormatKeyScript(*items), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->size(), items->size()) << c.script;
  }
}

TEST(KeyScript, SnapIsNotAKey) {
  auto items = ParseKeyScript("Snap Enter Snap", nullptr);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_TRUE((*items)[0].snap);
  EXPECT_FALSE((*items)[1].snap);
  EXPECT_EQ(FormatKeyScript(*items), "Snap Enter Snap");
}

TEST(KeyScript, UnknownTokensAreRefused) {
  for (const char* bad : {"F11", "S-F0", "A-1", "Enterr", "\"open", "F1x"}) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(KeyQueue, StuffKeysKeepsFifteenAndCountsExtendedOnce) {
  StuffKeys(std::string("\0;", 2) + "abc");
  EXPECT_EQ(ReadKey(), KeyEvent::Extended(';'));
  EXPECT_EQ(ReadKey(), KeyEvent::Char('a'));
  StuffKeys(std::string(20, 'x'));
  EXPECT_EQ(QueuedKeys(), std::string(15, 'x'));
  StuffKeys("y");  // empties the queue first
  EXPECT_EQ(QueuedKeys(), "y");
  ClearKeyQueue();
}

}  // namespace
}  // namespace console
