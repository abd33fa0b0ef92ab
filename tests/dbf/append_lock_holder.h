// A second process that opens a table and holds its append lock until released, as another
// program on the network does.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"

namespace qir8::dbf::test {

class AppendLockHolder {
 public:
  AppendLockHolder() = default;
  AppendLockHolder(const AppendLockHolder&) = delete;
  AppendLockHolder& operator=(const AppendLockHolder&) = delete;
  ~AppendLockHolder() {
    Release();
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]})
      if (fd >= 0) ::close(fd);
  }

  // Starts the process on table; true once it holds the lock.
  bool Start(const std::string& table) {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      Select(1);
      USE(table);
      const char ok = (TzLastError == 0 && ALock()) ? '1' : '0';
      (void)!::write(ready_[1], &ok, 1);
      char c;
      (void)!::read(release_[0], &c, 1);
      ::_exit(0);
    }
    if (pid_ < 0) return false;
    char ok = 0;
    return ::read(ready_[0], &ok, 1) == 1 && ok == '1';
  }

  // Lets the process end and waits for it.
  void Release() {
    if (pid_ <= 0) return;
    (void)!::write(release_[1], "x", 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace qir8::dbf::test
