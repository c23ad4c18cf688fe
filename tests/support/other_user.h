#pragma once
// A check run in a child process that cannot read what its owner's permissions keep from
// others: as the superuser (who reads every file), the child first becomes "nobody".
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testdir {

// True when check() held in the child.
inline bool HoldsForAnotherUser(const std::function<bool()>& check) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testdir
