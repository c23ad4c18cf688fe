#include "services/logbook_lock.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace services {
namespace {

// Another process holding the logbook's lock until it is told to go.
class OtherHolder {
 public:
  explicit OtherHolder(LogbookAccess access) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(go_) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      // The child leaves with _exit, which skips destructors and the test framework's exit work
      // inherited from the parent.
      const bool ok = static_cast<bool>(TakeLogbookLock(access, "holder"));
      char c = ok ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(go_[0], &c, 1);
      ::_exit(0);
    }
    // The read blocks until the child has tried the lock, so the outcome is settled when the
    // constructor returns; 0 stays if nothing arrives and counts as not taken.
    char c = 0;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    took_ = c == 'y';
  }
  ~OtherHolder() { Go(); }
  bool took() const { return took_; }
  pid_t pid() const { return pid_; }
  // Ends the other process, as a rider's kill would (SIGKILL) or as a normal end.
  void Go(bool kill = false) {
    // Makes Go harmless a second time, so the destructor can follow an explicit call.
    if (pid_ <= 0) return;
    // Either way waitpid follows, so the process and its lock are gone before Go returns.
    if (kill) ::kill(pid_, SIGKILL);
    else (void)!::write(go_[1], "x", 1);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int go_[2]{};
  pid_t pid_ = -1;
  bool took_ = false;
};

TEST(LogbookLock, WritersExcludeEveryoneReadersOnlyWriters) {
  const struct {
    LogbookAccess held, wanted;
    bool granted;
  } cases[] = {
      {LogbookAccess::kWrite, LogbookAccess::kWrite, false},
      {LogbookAccess::kWrite, LogbookAccess::kRead, false},
      {LogbookAccess::kRead, LogbookAccess::kWrite, false},
      {LogbookAccess::kRead, LogbookAccess::kRead, true},
  };
  for (const auto& c : cases) {
    testdir::TempDir dir;
    OtherHolder other(c.held);
    ASSERT_TRUE(other.took());
    Result<void> r = TakeLogbookLock(c.wanted, "test");
    EXPECT_EQ(r.ok(), c.granted) << static_cast<int>(c.held) << " " << static_cast<int>(c.wanted);
    if (!r.ok()) {
      // The message names the other process so the rider knows where to look.
      EXPECT_NE(r.message().find("(process " + std::to_string(other.pid()) + ")"), std::string::npos)
          << r.message();
    }
    ReleaseLogbookLock();
  }
}

TEST(LogbookLock, AKilledHolderLeavesNoLockBehind) {
  testdir::TempDir dir;
  OtherHolder other(LogbookAccess::kWrite);
  ASSERT_TRUE(other.took());
  EXPECT_FALSE(TakeLogbookLock(LogbookAccess::kWrite, "test").ok());
  other.Go(/*kill=*/true);
  EXPECT_TRUE(TakeLogbookLock(LogbookAccess::kWrite, "test").ok());
  ReleaseLogbookLock();
}

TEST(LogbookLock, AFileLeftChangingIsToldToTheNextWriterUntilSettled) {
  testdir::TempDir dir;
  ASSERT_TRUE(TakeLogbookLock(LogbookAccess::kWrite, "test").ok());
  ASSERT_TRUE(MarkFileChanging("ride.dat"));
  ASSERT_TRUE(MarkFileChanging("MISC.DAT"));
  MarkFileSettled("MISC.DAT");
  EXPECT_FALSE(FileLeftChanging("RIDE.DAT"));  // this writer's own marks are not "left"
  ReleaseLogbookLock();                         // ends without settling RIDE.DAT

  ASSERT_TRUE(TakeLogbookLock(LogbookAccess::kWrite, "test").ok());
  EXPECT_TRUE(FileLeftChanging("RIDE.DAT"));
  EXPECT_TRUE(FileLeftChanging("Ride.Dat"));
  EXPECT_FALSE(FileLeftChanging("MISC.DAT"));
  MarkFileSettled("RIDE.DAT");
  ReleaseLogbookLock();

  ASSERT_TRUE(TakeLogbookLock(LogbookAccess::kWrite, "test").ok());
  EXPECT_FALSE(FileLeftChanging("RIDE.DAT"));
  ReleaseLogbookLock();
}

TEST(LogbookLock, AReaderNeitherMarksNorNeedsAWritableLogbook) {
  testdir::TempDir dir;
  ASSERT_TRUE(TakeLogbookLock(LogbookAccess::kWrite, "test").ok());
  ASSERT_TRUE(MarkFileChanging("RIDE.DAT"));
  ReleaseLogbookLock();
  const std::string before = testdir::ReadFile(kLockFileName);
  ASSERT_TRUE(TakeLogbookLock(LogbookAccess::kRead, "test").ok());
  MarkFileSettled("RIDE.DAT");
  ASSERT_TRUE(MarkFileChanging("BIKE.DAT"));
  ReleaseLogbookLock();
  EXPECT_EQ(testdir::ReadFile(kLockFileName), before);
}

// A logbook on a read-only disk (or in a folder the rider may not write) that has no lock file:
// readers need none, since no writer can come; writers are told the logbook is read-only.
TEST(LogbookLock, AReadOnlyLogbookWithoutALockLetsReadersInAndTellsWriters) {
  testdir::TempDir dir;
  const std::string book = (dir.path() / "book").string();
  std::filesystem::create_directory(book);
  bool mounted = false;
  if (::geteuid() == 0) {
    // The superuser writes any folder: a read-only mount stands for the read-only disk.
    mounted = ::mount(book.c_str(), book.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (mounted && ::mount(nullptr, book.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      ::umount(book.c_str());
      mounted = false;
    }
    if (!mounted) GTEST_SKIP() << "no read-only mount can be made here";
  } else {
    std::filesystem::permissions(book, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  const auto read = TakeLogbookLock(LogbookAccess::kRead, "vlrpt", book);
  EXPECT_TRUE(read.ok()) << read.message();
  ReleaseLogbookLock();
  const auto write = TakeLogbookLock(LogbookAccess::kWrite, "vltrgc", book);
  EXPECT_EQ(write.message(), "The logbook here is read-only: vltrgc cannot keep VLTRLOG.LCK in it.");
  ReleaseLogbookLock();
  if (mounted) ::umount(book.c_str());
  std::filesystem::permissions(book, std::filesystem::perms::owner_all);
}

// The lock file is written over by the marks: one that is not a plain file of its own is
// refused, named, with what to do, and left as it is.
TEST(LogbookLock, ALockThatLeadsToAnotherFileIsRefusedAndLeftAlone) {
  const struct {
    const char* what;
    void (*plant)();
    const char* said;
  } cases[] = {
      {"a symbolic link", [] { std::filesystem::create_symlink("RIDE.DAT", kLockFileName); },
       "VLTRLOG.LCK is a symbolic link"},
      {"a hard link", [] { std::filesystem::create_hard_link("RIDE.DAT", kLockFileName); },
       "VLTRLOG.LCK is a second name of another file"},
      {"a link to a missing file", [] { std::filesystem::create_symlink("NOWHERE.DAT", kLockFileName); },
       "VLTRLOG.LCK is a symbolic link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testdir::TempDir dir;
    testdir::WriteFile("RIDE.DAT", std::string(560, 'r'));
    c.plant();
    for (LogbookAccess access : {LogbookAccess::kRead, LogbookAccess::kWrite}) {
      const auto taken = TakeLogbookLock(access, "vltrlog");
      ASSERT_FALSE(taken.ok());
      EXPECT_EQ(taken.message().rfind(c.said, 0), 0u) << taken.message();
      EXPECT_NE(taken.message().find("remove VLTRLOG.LCK"), std::string::npos) << taken.message();
      EXPECT_EQ(HeldLogbookAccess(), LogbookAccess::kNone);
    }
    EXPECT_EQ(testdir::ReadFile("RIDE.DAT"), std::string(560, 'r'));
    EXPECT_FALSE(std::filesystem::exists("NOWHERE.DAT"));
  }
}

TEST(LogbookLock, ASharedHolderBecomesTheWriterOnlyWhileNobodyElseReads) {
  testdir::TempDir dir;
  ASSERT_TRUE(TakeLogbookLock(LogbookAccess::kRead, "test").ok());
  {
    OtherHolder reader(LogbookAccess::kRead);
    ASSERT_TRUE(reader.took());
    const WriteAccess refused("test");
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("(process " + std::to_string(reader.pid()) + ") reads this logbook"),
              std::string::npos) << refused.message();
    EXPECT_EQ(HeldLogbookAccess(), LogbookAccess::kRead);  // still held, never let go
  }
  {
    // Its end, not a call, gives the write access back, hence the block.
    const WriteAccess writing("test");
    ASSERT_TRUE(writing.ok()) << writing.message();
    EXPECT_EQ(HeldLogbookAccess(), LogbookAccess::kWrite);
    OtherHolder reader(LogbookAccess::kRead);
    EXPECT_FALSE(reader.took());
  }
  // Shared again at the end of the change: readers come in, writers do not.
  EXPECT_EQ(HeldLogbookAccess(), LogbookAccess::kRead);
  OtherHolder reader(LogbookAccess::kRead);
  EXPECT_TRUE(reader.took());
  // The reader has to go first: otherwise it, and not this process's shared lock, could be what
  // refuses the writer.
  reader.Go();
  OtherHolder writer(LogbookAccess::kWrite);
  EXPECT_FALSE(writer.took());
  writer.Go();
  ReleaseLogbookLock();
}

}  // namespace
}  // namespace services
