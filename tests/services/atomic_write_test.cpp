// Replacing a whole file: the old file stays whole when the write fails part way, a link at
// the name is replaced rather than written through, and no temporary file is left behind.
#include "services/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ReplaceFileAtomically in a child whose files may not grow past `limit` bytes, as a disk
// that fills up part way; the failure's message, or "" when it succeeded.
std::string ReplaceWithSizeLimit(const std::string& name, const std::string& bytes, rlim_t limit) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    const rlimit lim{limit, limit};
    setrlimit(RLIMIT_FSIZE, &lim);
    auto r = services::ReplaceFileAtomically(name, bytes);
    const std::string message = r ? "" : r.message();
    (void)!write(pipeFds[1], message.data(), message.size());
    _exit(0);
  }
  close(pipeFds[1]);
  std::string message;
  char buf[256];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  waitpid(pid, nullptr, 0);
  return message;
}

TEST(ReplaceFile, WritesTheWholeFileAndLeavesNothingElse) {
  testdir::TempDir dir;
  testdir::WriteFile("03-1991.SUM", "the summary before\r\n");
  ASSERT_TRUE(services::ReplaceFileAtomically("03-1991.sum", "new\r\n").ok());  // any case
  EXPECT_EQ(testdir::ReadFile("03-1991.SUM"), "new\r\n");
  ASSERT_TRUE(services::ReplaceFileAtomically("VLGRPH.DAT", "chart\r\n").ok());
  EXPECT_EQ(Names(), (std::vector<std::string>{"03-1991.SUM", "VLGRPH.DAT"}));
  EXPECT_EQ(fs::status("VLGRPH.DAT").permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST(ReplaceFile, AWriteCutShortKeepsTheOldFile) {
  testdir::TempDir dir;
  testdir::WriteFile("03-1991.SUM", "the summary before\r\n");
  const std::string message = ReplaceWithSizeLimit("03-1991.SUM", std::string(5000, 'x'), 1000);
  EXPECT_EQ(message, "03-1991.SUM was not written (File too large); the old one is kept.");
  EXPECT_EQ(testdir::ReadFile("03-1991.SUM"), "the summary before\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"03-1991.SUM"}));
  // With no file before, none is left either.
  EXPECT_EQ(ReplaceWithSizeLimit("VLGRPH.DAT", std::string(5000, 'x'), 1000),
            "VLGRPH.DAT was not written (File too large).");
  EXPECT_EQ(Names(), (std::vector<std::string>{"03-1991.SUM"}));
}

// A link planted at the name is replaced by the new file; what it pointed to is untouched.
TEST(ReplaceFile, ALinkAtTheNameIsReplacedNotFollowed) {
  testdir::TempDir dir;
  testdir::WriteFile("RIDE.DAT", "rides");
  fs::create_symlink("RIDE.DAT", "VLGRPH.DAT");
  ASSERT_TRUE(services::ReplaceFileAtomically("VLGRPH.DAT", "chart\r\n").ok());
  EXPECT_EQ(testdir::ReadFile("RIDE.DAT"), "rides");
  EXPECT_FALSE(fs::is_symlink("VLGRPH.DAT"));
  EXPECT_EQ(testdir::ReadFile("VLGRPH.DAT"), "chart\r\n");
}

TEST(ReplaceFile, AFolderThatCannotBeWrittenIsTold) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  testdir::TempDir dir;
  fs::create_directory("ro");
  testdir::WriteFile("ro/X.SUM", "old");
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
  auto r = services::ReplaceFileAtomically("ro/X.SUM", "new");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "X.SUM was not written (Permission denied); the old one is kept.");
  fs::permissions("ro", fs::perms::owner_all);
}

}  // namespace
