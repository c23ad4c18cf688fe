#include "services/owned_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace {

bool Open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(OwnedFd, ClosesOnceWhereverItWasMoved) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const int fd = ends[1];
  services::OwnedFd kept;
  {
    services::OwnedFd first(fd);
    services::OwnedFd second(std::move(first));
    kept = std::move(second);
    EXPECT_FALSE(first.IsOpen());
    EXPECT_FALSE(second.IsOpen());
  }
  // The two moved from ended without closing what the third holds.
  ASSERT_TRUE(Open(fd));
  EXPECT_EQ(kept.Get(), fd);
  EXPECT_EQ(kept.Close(), 0);
  EXPECT_FALSE(Open(fd));
  EXPECT_EQ(kept.Close(), 0);  // nothing left to close
}

TEST(OwnedFd, ReleasedIsNoLongerClosedHere) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  int released;
  {
    services::OwnedFd owner(ends[0]);
    released = owner.Release();
    services::OwnedFd other(ends[1]);
    other = services::OwnedFd();  // assigning over an owner closes what it held
    EXPECT_FALSE(Open(ends[1]));
  }
  EXPECT_TRUE(Open(released));
  ::close(released);
}

}  // namespace
