#include "services/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "services/printer.h"
#include "tests/support/temp_dir.h"

namespace services {
namespace {

namespace fs = std::filesystem;

// Two logbooks side by side, "book" (the current directory) and "book2", and a plain folder.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"book", "book2", "plain"}) fs::create_directory(root_.path() / d);
    for (const char* f : {"book/VLTRLIB.VLL", "book2/VLTRLIB.VLL"}) testdir::WriteFile((root_.path() / f).string(), "library");
    testdir::WriteFile((root_.path() / "book/RIDE.DAT").string(), "ride records");
    testdir::WriteFile((root_.path() / "book/RDATE.NDX").string(), "index");
    testdir::WriteFile((root_.path() / "book/VLTRLOG.LCK").string(), "vltr logbook lock\n");
    testdir::WriteFile((root_.path() / "book/VLGRPH.DTA").string(), "graph definitions");
    testdir::WriteFile((root_.path() / "book2/RIDE.DAT").string(), "other rides");
    testdir::WriteFile((root_.path() / "plain/ordinary.txt").string(), "ordinary");
    fs::current_path(root_.path() / "book");
    unsetenv("VLTR_LPT1");
  }
  void TearDown() override { unsetenv("VLTR_LPT1"); }

  // Every file of both logbooks with its bytes (links are listed as links).
  std::map<std::string, std::string> Books() const {
    std::map<std::string, std::string> all;
    for (const char* d : {"book", "book2"})
      for (const auto& e : fs::directory_iterator(root_.path() / d))
        all[e.path().string()] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string()
                                                : testdir::ReadFile(e.path().string());
    return all;
  }

  testdir::TempDir root_;
};

struct Case {
  const char* what;
  std::function<void()> make;  // sets the output up (in book, the current directory)
  const char* path;
};

const Case kLogbookFiles[] = {
    {"the record file itself", [] {}, "RIDE.DAT"},
    {"its name in another case", [] {}, "ride.dat"},
    {"an index", [] {}, "RDATE.NDX"},
    {"the lock", [] {}, "VLTRLOG.LCK"},
    {"the graph definitions", [] {}, "VLGRPH.DTA"},
    {"a record file not made yet", [] {}, "BIKE.DAT"},
    {"a symbolic link to the record file", [] { fs::create_symlink("RIDE.DAT", "out.txt"); }, "out.txt"},
    {"a link named like a temporary file", [] { fs::create_symlink("RIDE.DAT", "rides.csv.part"); }, "rides.csv.part"},
    {"a chain of links", [] { fs::create_symlink("RIDE.DAT", "a"); fs::create_symlink("a", "b.png"); }, "b.png"},
    {"a hard link to the record file", [] { fs::create_hard_link("RIDE.DAT", "out.txt"); }, "out.txt"},
    {"a link to the lock", [] { fs::create_symlink("VLTRLOG.LCK", "lock.csv"); }, "lock.csv"},
    {"a dangling link to a new index", [] { fs::create_symlink("NEW.NDX", "new.txt"); }, "new.txt"},
    {"another logbook's record file", [] {}, "../book2/RIDE.DAT"},
    {"a link to another logbook's file", [] { fs::create_symlink("../book2/RIDE.DAT", "x.csv"); }, "x.csv"},
    {"a hard link elsewhere to this logbook's file", [] { fs::create_hard_link("RIDE.DAT", "../plain/h.txt"); }, "../plain/h.txt"},
    {"a hard link in another logbook", [] { fs::create_hard_link("RIDE.DAT", "../book2/h.txt"); }, "../book2/h.txt"},
};

TEST_F(OutputFileTest, NothingIsEverWrittenOntoAFileOfALogbook) {
  for (const Case& c : kLogbookFiles) {
    SCOPED_TRACE(c.what);
    c.make();
    const auto before = Books();
    EXPECT_FALSE(CheckOutputTarget(c.path));
    for (OutputMode mode : {OutputMode::kAppend, OutputMode::kReplace}) {
      auto out = OutputFile::Open(c.path, mode);
      ASSERT_FALSE(out);
      EXPECT_NE(out.message().find(c.path), std::string::npos) << out.message();
      EXPECT_NE(out.message().find("choose another name"), std::string::npos) << out.message();
      EXPECT_EQ(out.failure().number, 0);
    }
    setenv("VLTR_LPT1", c.path, 1);
    PrinterStream printer;
    auto opened = printer.Open(1);
    ASSERT_FALSE(opened);
    EXPECT_NE(PrinterFailureMessage(1, opened.failure()).find(c.path), std::string::npos);
    EXPECT_EQ(Books(), before);
    for (const char* f : {"out.txt", "rides.csv.part", "a", "b.png", "lock.csv", "new.txt", "x.csv", "../plain/h.txt", "../book2/h.txt"})
      fs::remove(f);
  }
}

TEST_F(OutputFileTest, TheMessageSaysWhichFileOfTheLogbookALinkLeadsTo) {
  fs::create_symlink("RIDE.DAT", "out.txt");
  EXPECT_EQ(CheckOutputTarget("out.txt").message(),
            "out.txt leads to the logbook's RIDE.DAT: choose another name for the output");
  EXPECT_EQ(CheckOutputTarget("RIDE.DAT").message(),
            "RIDE.DAT is one of the logbook's own files: choose another name for the output");
}

TEST_F(OutputFileTest, OrdinaryFilesDevicesAndLinksToThemStayWritable) {
  // Replaced through a link: the file it leads to takes the output, the link stays.
  fs::create_symlink("../plain/ordinary.txt", "print.txt");
  ASSERT_TRUE(ReplaceFile("print.txt", "new text"));
  EXPECT_TRUE(fs::is_symlink("print.txt"));
  EXPECT_EQ(testdir::ReadFile("../plain/ordinary.txt"), "new text");

  // A file that happens to be called like a temporary one is left alone.
  testdir::WriteFile("rides.csv.part", "keep me");
  ASSERT_TRUE(ReplaceFile("rides.csv", "a,b\r\n"));
  EXPECT_EQ(testdir::ReadFile("rides.csv.part"), "keep me");
  EXPECT_EQ(testdir::ReadFile("rides.csv"), "a,b\r\n");

  // The chart data and summaries are outputs of the logbook, not its own files.
  EXPECT_TRUE(ReplaceFile("VLGRPH.DAT", "chart"));
  EXPECT_TRUE(ReplaceFile("03-2026.SUM", "summary"));

  for (OutputMode mode : {OutputMode::kAppend, OutputMode::kReplace}) {
    auto out = OutputFile::Open("/dev/null", mode);
    ASSERT_TRUE(out) << out.message();
    EXPECT_TRUE(out->Write("gone"));
    EXPECT_TRUE(out->Finish());
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A pipe with a reader gets the bytes.
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(ReplaceFile("pipe", "through the pipe"));
  char buf[64] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 16);
  EXPECT_STREQ(buf, "through the pipe");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo("pipe"));
}

TEST_F(OutputFileTest, AReplacementKeepsTheFilesPermissionsAndAReadOnlyFileIsRefused) {
  testdir::WriteFile("report.txt", "old");
  fs::permissions("report.txt", fs::perms(0640));
  ASSERT_TRUE(ReplaceFile("report.txt", "new"));
  EXPECT_EQ(fs::status("report.txt").permissions(), fs::perms(0640));

  fs::permissions("report.txt", fs::perms(0444));
  const auto r = ReplaceFile("report.txt", "newer");
  ASSERT_FALSE(r);
  EXPECT_NE(r.message().find("report.txt is read-only"), std::string::npos) << r.message();
  EXPECT_EQ(testdir::ReadFile("report.txt"), "new");
}

// A write that fails part of the way: a file size limit makes it fail like a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit old_{};
};

TEST_F(OutputFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  testdir::WriteFile("report.txt", "the old report");
  const std::string big(4096, 'x');
  {
    FileSizeLimit limit(1000);
    const auto r = ReplaceFile("report.txt", big);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.message(), "report.txt cannot be written: File too large (the old file is kept)");
    const auto n = ReplaceFile("new.txt", big);
    ASSERT_FALSE(n);
    EXPECT_NE(n.message().find("(nothing was written)"), std::string::npos);
  }
  EXPECT_EQ(testdir::ReadFile("report.txt"), "the old report");
  EXPECT_FALSE(fs::exists("new.txt"));
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

  const auto full = ReplaceFile("/dev/full", "x");
  ASSERT_FALSE(full);
  EXPECT_EQ(full.message().rfind("/dev/full cannot be written: No space left on device", 0), 0u) << full.message();
  EXPECT_EQ(full.failure().number, 61);
}

// On a full disk a printout or a report added to a file is taken back: the file ends where
// it did, with no part of the addition after it.
TEST_F(OutputFileTest, AnAdditionThatFailsIsCutBack) {
  const std::string big(4096, 'x');
  const struct {
    const char* what;
    std::function<bool()> add;  // false: the addition failed
  } cases[] = {
      {"a file added to", [&] {
         auto out = OutputFile::Open("added.txt", OutputMode::kAppend);
         return out && out->Write(big) && out->Finish();
       }},
      {"a printout", [&] {
         ::setenv("VLTR_LPT1", "added.txt", 1);
         const bool printed = PrintLines(1, {big}).ok();
         ::unsetenv("VLTR_LPT1");
         return printed;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testdir::WriteFile("added.txt", "the printouts before\r\n");
    {
      FileSizeLimit limit(1000);
      EXPECT_FALSE(c.add());
    }
    EXPECT_EQ(testdir::ReadFile("added.txt"), "the printouts before\r\n");
  }
}

TEST_F(OutputFileTest, AnAbandonedReplacementLeavesTheOldFile) {
  testdir::WriteFile("report.txt", "old");
  {
    auto out = OutputFile::Open("report.txt", OutputMode::kReplace);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Write("half a rep"));
  }
  EXPECT_EQ(testdir::ReadFile("report.txt"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 6);
}

}  // namespace
}  // namespace services
