#include "console/terminal/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "console/console.h"

namespace console {

namespace {

class HeadlessTerminal;
HeadlessTerminal* g_active = nullptr;

// VLTR_ROWS: the height of the terminal a key script stands for (a listing uses it all).
int RowsFromEnvironment() {
  const char* v = std::getenv("VLTR_ROWS");
  if (!v || !*v) return kRows;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  if (*end != '\0' || n < kRows) return kRows;
  return static_cast<int>(std::min<long>(n, kMaxRows));
}

class HeadlessTerminal final : public Terminal {
 public:
  // usedUp empty: the program's own run, which ends with status 3 and its last screen dumped.
  HeadlessTerminal(std::vector<ScriptItem> items, std::function<void()> usedUp)
      : items_(std::move(items)), usedUp_(std::move(usedUp)) {
    g_active = this;
  }
  ~HeadlessTerminal() override {
    if (g_active == this) g_active = nullptr;
  }

  void Show(const ScreenBuffer&) override {}

  std::optional<KeyEvent> PollKey(int timeoutMs) override {
    while (next_ < items_.size()) {
      const ScriptItem& it = items_[next_++];
      if (it.snap) { WriteScreenDump(); continue; }
      return it.key;
    }
    if (timeoutMs == 0) return std::nullopt;
    if (usedUp_) usedUp_();
    ExitProgram(3);
  }

  void Bell() override { ++bells_; }
  int Rows() const override { return rows_; }
  bool HasColour() const override { return std::getenv("NO_COLOR") == nullptr; }

  void Restore() override {
    if (!usedUp_ && !restored_) WriteScreenDump();
    restored_ = true;
  }

  std::string Remaining() const {
    return FormatKeyScript(std::vector<ScriptItem>(items_.begin() + next_, items_.end()));
  }
  int bells() const { return bells_; }

 private:
  std::vector<ScriptItem> items_;
  size_t next_ = 0;
  std::function<void()> usedUp_;
  bool restored_ = false;
  int bells_ = 0;
  int rows_ = RowsFromEnvironment();
};

// The script VLTR_KEYS gives, or nothing with the reason in error.
std::optional<std::vector<ScriptItem>> ScriptFromEnvironment(std::string* error) {
  const char* v = std::getenv("VLTR_KEYS");
  std::string text = v ? v : "";
  if (!text.empty() && text[0] == '@') {
    std::ifstream in(text.substr(1), std::ios::binary);
    if (!in) {
      *error = "VLTR_KEYS: cannot read the key script " + text.substr(1);
      return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  auto items = ParseKeyScript(text, error);
  if (!items) *error = "VLTR_KEYS: " + *error;
  return items;
}

}  // namespace

std::unique_ptr<Terminal> MakeHeadlessTerminal(std::string* error) {
  auto items = ScriptFromEnvironment(error);
  if (!items) return nullptr;
  return std::make_unique<HeadlessTerminal>(std::move(*items), nullptr);
}

std::unique_ptr<Terminal> MakeScriptTerminal(std::vector<ScriptItem> items, std::function<void()> usedUp) {
  return std::make_unique<HeadlessTerminal>(std::move(items), std::move(usedUp));
}

std::string HeadlessRemainingScript() { return g_active ? g_active->Remaining() : ""; }
int HeadlessBellCount() { return g_active ? g_active->bells() : 0; }

void WriteScreenDump() {
  const char* path = std::getenv("VLTR_SCREEN_DUMP");
  if (!path || !*path) return;
  std::FILE* f = std::fopen(path, "ab");
  if (!f) return;
  std::string text = ScreenText();
  text += "--\n";
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace console
