/*
 * Forks children for tests that need a crash or a second process, with a pipe to report readiness
 * and the wait status to report the end.
 */
#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace dd::test {

bool RunAndKill(const std::function<void(int readyFd)>& body, int runMs,
                const std::function<void()>& whileRunning) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(fds[0]);
    body(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  pollfd p{fds[0], POLLIN, 0};
  char byte = 0;
  // A child that dies early closes its end of the pipe: poll wakes up, but read returns 0 and
  // started stays false. This works only because the parent has closed its own write end.
  bool started = ::poll(&p, 1, 5000) == 1 && ::read(fds[0], &byte, 1) == 1;
  ::close(fds[0]);
  if (started) {
    std::this_thread::sleep_for(std::chrono::milliseconds(runMs));
    if (whileRunning) whileRunning();
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that finished by itself before the kill was not ended by SIGKILL, so this is false
  // even if it had signalled.
  return started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int RunInChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace dd::test
