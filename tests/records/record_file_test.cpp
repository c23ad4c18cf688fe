// Record files: whole records only, the unfinished-record and 32,767-record rules, the
// whole-file view, and every failure returned with the file's name.
#include "records/record_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "console/terminal/terminal_signals.h"
#include "services/errortrap.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class RecordFiles : public ::testing::Test {
 protected:
  static void Write(const std::string& name, size_t bytes, char fill = 'r') {
    testdir::WriteFile(name, std::string(bytes, fill));
  }
  static RecordFile Opened(const std::string& name, int length, bool readOnly = false) {
    RecordFile f;
    EXPECT_TRUE(f.Open(name, length, readOnly, Faults::kReturn));
    return f;
  }
  testdir::TempDir dir_;
};

TEST_F(RecordFiles, WholeRecordsAreCountedAndTheRestIsAnUnfinishedRecord) {
  const struct {
    size_t bytes;
    int length;
    long count, partial;
  } cases[] = {{0, 10, 0, 0}, {1000, 176, 5, 120}, {30, 10, 3, 0}, {3, 280, 0, 3}, {283, 280, 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Write("T.DAT", c.bytes);
    RecordFile f = Opened("T.DAT", c.length, true);
    EXPECT_EQ(f.Count(), c.count);
    EXPECT_EQ(f.PartialBytes(), c.partial);
    auto view = f.ReadAll();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Count(), c.count);
    EXPECT_EQ(view->PartialBytes(), c.partial);
    EXPECT_EQ(view->Bytes().size(), static_cast<size_t>(c.count * c.length));
  }
}

TEST_F(RecordFiles, ReadsFillTheBufferAndPastTheEndReadZeros) {
  testdir::WriteFile("T.DAT", "aaaabbbbcc");
  RecordFile f = Opened("T.DAT", 4, true);
  Bytes one(4, 'x');
  ASSERT_TRUE(f.Read(2, one));
  EXPECT_EQ(one, (Bytes{'b', 'b', 'b', 'b'}));
  ASSERT_TRUE(f.Read(3, one));
  EXPECT_EQ(one, (Bytes{'c', 'c', 0, 0}));
  Bytes two(8, 'x');
  ASSERT_TRUE(f.ReadMany(1, 2, two));
  EXPECT_EQ(std::string(two.begin(), two.end()), "aaaabbbb");
  EXPECT_FALSE(f.Read(0, one));
  auto view = f.ReadAll();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Record(2).Bytes()[0], 'b');
  EXPECT_TRUE(view->Record(3).Empty());
  EXPECT_TRUE(view->Record(0).Empty());
}

TEST_F(RecordFiles, WritingReplacesOrAppendsAndNeverLeavesAGap) {
  RecordFile f = Opened("NEW.DAT", 3);
  EXPECT_TRUE(fs::exists("NEW.DAT")) << "created when missing";
  const Bytes a = {'a', 'a', 'a'}, b = {'b', 'b', 'b'};
  auto first = f.Append(a);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, 1);
  ASSERT_TRUE(f.Write(2, b));
  ASSERT_TRUE(f.Write(1, b));
  auto gap = f.Write(4, a);
  ASSERT_FALSE(gap);
  EXPECT_EQ(gap.message(), "NEW.DAT has no record 3 to follow");
  EXPECT_EQ(testdir::ReadFile("NEW.DAT"), "bbbbbb");
}

// A file that ends in part of a record keeps those bytes and takes no new record; records
// before them can still be changed.
TEST_F(RecordFiles, AnUnfinishedRecordIsKeptAndNothingIsAddedAfterIt) {
  testdir::WriteFile("RIDE.DAT", "aaabbbxy");
  RecordFile f = Opened("RIDE.DAT", 3);
  auto appended = f.Append(Bytes{'c', 'c', 'c'});
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.message(), "RIDE.DAT cannot take a new record: it ends in part of a record");
  ASSERT_TRUE(f.Write(2, Bytes{'B', 'B', 'B'}));
  EXPECT_EQ(testdir::ReadFile("RIDE.DAT"), "aaaBBBxy");
}

TEST_F(RecordFiles, RecordNumbersStopAt32767) {
  Write("M.DAT", static_cast<size_t>(kMaxRecordNumber));
  RecordFile f = Opened("M.DAT", 1);
  EXPECT_EQ(f.Count(), kMaxRecordNumber);
  ASSERT_TRUE(f.Write(kMaxRecordNumber, Bytes{'z'}));
  auto more = f.Append(Bytes{'z'});
  ASSERT_FALSE(more);
  EXPECT_EQ(more.message(), "M.DAT cannot take record 32768: record numbers run from 1 to 32767");
  EXPECT_EQ(fs::file_size("M.DAT"), static_cast<uintmax_t>(kMaxRecordNumber));

  // A file written elsewhere with more: the view holds the first 32,767 and says how many
  // it left out.
  Write("M.DAT", static_cast<size_t>(kMaxRecordNumber + 2) * 2 + 1);
  auto view = ReadWholeFile("M.DAT", 2);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Count(), kMaxRecordNumber);
  EXPECT_EQ(view->Beyond(), 2);
  EXPECT_EQ(view->PartialBytes(), 1);
  EXPECT_FALSE(view->Record(kMaxRecordNumber).Empty());
  EXPECT_TRUE(view->Record(kMaxRecordNumber + 1).Empty());
  const FileView memory(Bytes(static_cast<size_t>(kMaxRecordNumber + 1), 'm'), 1);
  EXPECT_EQ(memory.Count(), kMaxRecordNumber);
  EXPECT_EQ(memory.Beyond(), 1);
}

// A large file is mapped, not copied: the view must hold the file's bytes after the file is
// closed, and a file another program cuts short under it must read as zeros, not end the
// program with a bus error.
TEST_F(RecordFiles, AMappedViewOutlivesItsFileAndSurvivesTheFileCutShort) {
  std::string bytes;
  for (int r = 0; r < 2000; ++r) bytes += std::string(99, static_cast<char>('a' + r % 26)) + '\n';
  testdir::WriteFile("BIG.DAT", bytes);
  auto view = ReadWholeFile("BIG.DAT", 100);
  ASSERT_TRUE(view);
  ASSERT_EQ(view->Count(), 2000);
  EXPECT_EQ(view->Record(2000).Bytes()[0], 'a' + 1999 % 26);
  EXPECT_FALSE(view->CutShort());
  const FileView copy = *view;

  fs::resize_file("BIG.DAT", 5000);
  EXPECT_EQ(view->Record(1).Bytes()[0], 'a') << "the pages before the cut still hold the file";
  EXPECT_EQ(copy.Record(2000).Bytes()[0], 0) << "past the cut: zeros";
  EXPECT_TRUE(view->CutShort());
  EXPECT_TRUE(copy.CutShort());

  auto after = ReadWholeFile("BIG.DAT", 100);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->Count(), 50);
  EXPECT_FALSE(after->CutShort());
}

// The terminal's signal module owns the bus error, whichever of the two is set up first: a
// page of a mapped file cut short is still mended once the terminal's handlers are in, and a
// bus error that is not a mapped file's still ends the program.
TEST_F(RecordFiles, ABusErrorOutsideTheMappingsStillEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testdir::WriteFile("BIG.DAT", std::string(100000, 'x'));
  EXPECT_EXIT(
      {
        auto view = ReadWholeFile("BIG.DAT", 100);
        console::InstallTerminalHandlers();
        fs::resize_file("BIG.DAT", 5000);
        if (view->Record(900).Bytes()[0] != 0 || !view->CutShort()) std::exit(3);
        raise(SIGBUS);
        std::exit(0);
      },
      // The fault's own end, or the sanitizer's report of it (exit status 1) in its build.
      [](int status) {
        return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) || (WIFEXITED(status) && WEXITSTATUS(status) == 1);
      },
      "");
}

TEST_F(RecordFiles, FailuresNameTheFile) {
  auto missing = ReadWholeFile("NOSUCH.DAT", 10);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.message(), "NOSUCH.DAT is missing");
  EXPECT_EQ(missing.failure().number, services::kFileNotFoundError);

  testdir::WriteFile("R.DAT", "aaaa");
  RecordFile readOnly = Opened("R.DAT", 2, true);
  auto refused = readOnly.Write(1, Bytes{'b', 'b'});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.message(), "R.DAT is open only for reading");

  RecordFile none;
  EXPECT_FALSE(none.Open("R.DAT", 0, true, Faults::kReturn));
  EXPECT_FALSE(none.ReadAll());
  EXPECT_EQ(none.Count(), 0);
}

// A file the rider may not even read is said to be unreadable, not read-only; one that may be
// read but not written is read-only.
TEST_F(RecordFiles, AnUnreadableFileIsToldApartFromAReadOnlyOne) {
  fs::permissions(dir_.path(), fs::perms::all);
  const struct {
    fs::perms mode;
    bool readOnly;  // opened only for reading
    const char* said;
  } cases[] = {
      {fs::perms::none, false, "R.DAT cannot be read: no permission"},
      {fs::perms::none, true, "R.DAT cannot be read: no permission"},
      {fs::perms::owner_read | fs::perms::others_read, false, "R.DAT cannot be opened: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    testdir::WriteFile("R.DAT", "aaaa");
    fs::permissions("R.DAT", c.mode);
    EXPECT_TRUE(testdir::HoldsForAnotherUser([&] {
      RecordFile f;
      const auto opened = f.Open("R.DAT", 2, c.readOnly, Faults::kReturn);
      return !opened && opened.message() == c.said;
    }));
    fs::remove("R.DAT");
  }
}

// A full disk: the write fails with the disk's reason and its trap number, and nothing of
// the record stays.
TEST_F(RecordFiles, AFullDiskFailsTheWrite) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  RecordFile f;
  ASSERT_TRUE(f.Open("/dev/full", 4, false, Faults::kReturn));
  auto written = f.Write(1, Bytes{1, 2, 3, 4});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.message(), "full cannot be written: No space left on device");
  EXPECT_EQ(written.failure().number, 61);
}

}  // namespace
}  // namespace records
