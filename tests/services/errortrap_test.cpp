#include "services/errortrap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "records/record_file.h"
#include "services/files.h"
#include "console/screen.h"
#include "tests/support/headless_console.h"
#include "console/terminal/terminal.h"

namespace services {
using namespace console;
namespace {

namespace fs = std::filesystem;

std::string Row25() { return ReadScreenText(25, 2, 78); }
std::string Pad78(std::string s) { return s.append(78 - s.size(), ' '); }

class ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen() = ScreenBuffer{};
    dir_ = fs::path(::testing::TempDir()) / ("trap-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    Install(TrapPolicy::kContinueNotDone, false);
  }
  void TearDown() override {
    StopConsole();
    InstallErrorTrap(TrapSettings{});
    fs::remove_all(dir_);
  }
  void Install(TrapPolicy policy, bool wait, bool steps = false) {
    TrapSettings s;
    s.policy = policy;
    s.waitOnNotFound = wait;
    s.numberSteps = steps;
    s.closeAll = [] { ++closed; };
    InstallErrorTrap(s);
    closed = 0;
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static inline int closed = 0;
  fs::path dir_;
};

// One failing operation per case: it fails with err `failures` times, then succeeds.
struct TrapCase {
  const char* what;
  int err;
  int failures;
  bool waitOnNotFound;
  const char* keys;  // all of them are used, no more
  bool done;         // Guarded's result
  const char* message;
  int cursorColumn;
  int bells;
};

TEST_F(ErrorTrapTest, MessagesAnswersAndRetries) {
  const std::string full = "DISK FULL or TOO MANY FILES!  Abort or Retry?  (A/R)";
  const std::string notReady = "DISK DRIVE NOT READY!  Abort or Retry?  (A/R)";
  const std::string notFound = "BAD FILE NAME or FILE NOT FOUND!";
  const TrapCase cases[] = {
      {"disk full, R retries and the retry succeeds", ENOSPC, 1, false, "\"R\"", true, full.c_str(), 3, 1},
      {"disk full, other keys are ignored", ENOSPC, 1, false, "\"x\" Enter Esc \"r\"", true, full.c_str(), 3, 1},
      {"disk full twice, then abandoned", ENOSPC, 5, false, "\"r\" \"a\"", false, full.c_str(), 3, 2},
      {"disk full, A abandons", ENOSPC, 1, false, "\"A\"", false, full.c_str(), 3, 1},
      {"too many open files", EMFILE, 1, false, "\"R\"", true, full.c_str(), 3, 1},
      {"disk not ready", EIO, 1, false, "Space \"R\"", true, notReady.c_str(), 50, 1},
      {"file not found, no wait", ENOENT, 1, false, "", false, notFound.c_str(), 3, 1},
      {"file not found, main log waits", ENOENT, 1, true, "\"x\"", false, notFound.c_str(), 3, 1},
      {"bad path", ENOTDIR, 1, true, "\"x\"", false, "BAD PATH NAME!", 3, 1},
      {"out of memory", ENOMEM, 1, false, "Enter", false,
       "This Application requires too much space for this computer", 3, 1},
  };
  for (const TrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Install(TrapPolicy::kContinueNotDone, c.waitOnNotFound);
    StartHeadlessConsole(c.keys);
    int calls = 0;
    bool done = Guarded([&] { return ++calls <= c.failures ? c.err : 0; });
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(Row25(), Pad78(c.message));
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), c.cursorColumn);
    EXPECT_EQ(HeadlessBellCount(), c.bells);
    EXPECT_EQ(HeadlessRemainingScript(), "");
    EXPECT_EQ(closed, 0);
  }
}

TEST_F(ErrorTrapTest, OtherErrorsCloseAllFilesAndWaitForAKey) {
  StartHeadlessConsole("Esc");
  EXPECT_FALSE(Guarded([] { return EACCES; }));
  const std::string msg = "A system Error Occurred, # " + std::to_string(1000 + EACCES) +
                          ".  Press a key to continue.";
  // With its 21 blanks the message reaches column 80 (a four-digit number).
  EXPECT_EQ(ReadScreenText(25, 2, 79), msg + std::string(21, ' '));
  EXPECT_EQ(CellAttr(CellAt(25, 2)), 112);
  EXPECT_EQ(CursorColumn(), 59);
  EXPECT_EQ(closed, 1);

  Install(TrapPolicy::kContinueNotDone, false, true);
  SetTrapStep(42);
  StartHeadlessConsole("\"x\"");
  EXPECT_FALSE(Guarded([] { return EACCES; }));
  EXPECT_NE(Row25().find("# " + std::to_string(1000 + EACCES) + " @ line  42."), std::string::npos);
}

TEST_F(ErrorTrapTest, AbandonUnwindsToTheResumePoint) {
  Install(TrapPolicy::kResumeAtMenu, true);
  StartHeadlessConsole("\"a\"");
  try {
    Guarded([] { return ENOSPC; });
    ADD_FAILURE() << "not abandoned";
  } catch (const Abandoned& a) {
    EXPECT_EQ(a.number, 61);
  }
}

// The real thing: a memory image written to a full device.
TEST_F(ErrorTrapTest, WriteToAFullDiskAsksAbortOrRetry) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", Path("FULL.NDX"));
  const std::vector<uint8_t> block(100, 7);
  StartHeadlessConsole("\"R\" \"A\"");
  EXPECT_FALSE(SaveImage(Path("FULL.NDX"), block));
  EXPECT_EQ(Row25(), Pad78("DISK FULL or TOO MANY FILES!  Abort or Retry?  (A/R)"));
  EXPECT_EQ(HeadlessBellCount(), 2);  // the retry failed again

}

// A keyboard whose user frees disk space before answering R.
class FreeingSpaceTerminal final : public Terminal {
 public:
  explicit FreeingSpaceTerminal(std::string path) : path_(std::move(path)) {}
  void Show(const ScreenBuffer&) override {}
  std::optional<KeyEvent> PollKey(int timeoutMs) override {
    if (timeoutMs == 0 || answered_) return std::nullopt;
    answered_ = true;
    fs::remove(path_);  // the full device gives way to an ordinary file
    return KeyEvent::Char('R');
  }
  void Bell() override {}
  bool HasColour() const override { return true; }
  void Restore() override {}

 private:
  std::string path_;
  bool answered_ = false;
};

TEST_F(ErrorTrapTest, RetryAfterSpaceWasFreedCompletesTheWrite) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", Path("RIDE.NDX"));
  UseTerminal(std::make_unique<FreeingSpaceTerminal>(Path("RIDE.NDX")), "test");
  const std::vector<uint8_t> block = {1, 2, 3, 4, 5};
  EXPECT_TRUE(SaveImage(Path("RIDE.NDX"), block));
  EXPECT_FALSE(fs::is_symlink(Path("RIDE.NDX")));
  auto loaded = LoadImage(Path("RIDE.NDX"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, block);
}

TEST_F(ErrorTrapTest, MissingFileIsReportedAndTheOpenFails) {
  Install(TrapPolicy::kContinueNotDone, true);
  StartHeadlessConsole("Enter");
  records::RecordFile f;
  EXPECT_FALSE(f.Open(Path("NOSUCH.DAT"), 10, true));
  EXPECT_EQ(Row25(), Pad78("BAD FILE NAME or FILE NOT FOUND!  NOSUCH.DAT is missing."));
  EXPECT_EQ(HeadlessRemainingScript(), "");
}

TEST(ErrorTrapMessage, NamesTheFileAndTheReasonInTheSuitesWords) {
  InstallErrorTrap(TrapSettings{});
  const struct {
    int number;
    const char* file;
    const char* reason;
    const char* message;
  } cases[] = {
      {53, "/home/rider/log/RIDE.FRM", "", "BAD FILE NAME or FILE NOT FOUND!  RIDE.FRM is missing."},
      {53, "VLTRLIB.VLL", "is damaged or has no banner",
       "BAD FILE NAME or FILE NOT FOUND!  VLTRLIB.VLL is damaged or has no banner."},
      {53, "", "", "BAD FILE NAME or FILE NOT FOUND!"},
      {1000 + EACCES, "RIDE.DAT", "", "RIDE.DAT is read-only (error # 1013).  Press a key."},
      {1000 + EROFS, "./MTYPE.NDX", "", "MTYPE.NDX is read-only (error # 1030).  Press a key."},
      {1000 + EISDIR, "BIKE.DAT", "", "BIKE.DAT is a folder, not a file (error # 1021).  Press a key."},
      {76, "x/RIDE.DAT", "", "BAD PATH NAME!  RIDE.DAT is in a folder that does not exist."},
      // Without a file the messages stay as they always were.
      {1030, "", "", "A system Error Occurred, # 1030.  Press a key to continue."},
  };
  for (const auto& c : cases) {
    std::string m = TrapMessage(c.number, c.file, c.reason);
    m.erase(m.find_last_not_of(' ') + 1);
    EXPECT_EQ(m, c.message);
  }
}

TEST(ErrorTrapNoTrap, WithoutATrapTheProgramStopsWithAMessage) {
  InstallErrorTrap(TrapSettings{});
  EXPECT_EXIT(TrapError(61), ::testing::ExitedWithCode(1), "DISK FULL");
}

}  // namespace
}  // namespace services
