#pragma once
// The real program started by a test, its machine lines read as they come.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace dd::test {

// A discduel process (or another program of ours, such as the room service) started by
// the test, its stdout read line by line; stopped by its own process id when the test
// ends.
class GameProcess {
 public:
  // With `withStderr`, the program's stderr (its log) comes through the same pipe.
  explicit GameProcess(std::vector<std::string> args, bool withStderr = false) {
    Start(DD_GAME_EXE, std::move(args), withStderr ? Stderr::Pipe : Stderr::Drop, "");
  }
  // `program` with its log in `errorFile`, kept apart from the machine lines.
  GameProcess(const std::string& program, std::vector<std::string> args, const std::string& errorFile) {
    Start(program, std::move(args), Stderr::File, errorFile);
  }
  ~GameProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    ::close(fd_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Reads on until a line holding every part arrives and returns it, or nothing when the
  // time is up or the program closed its output. Lines an earlier wait passed over are
  // not looked at again.
  std::optional<std::string> WaitFor(const std::vector<std::string>& parts,
                                     std::chrono::milliseconds patience = std::chrono::seconds(20)) {
    const auto end = Clock::now() + patience;
    for (;;) {
      for (; next_ < lines_.size(); ++next_) {
        bool all = true;
        for (const auto& p : parts) all = all && lines_[next_].find(p) != std::string::npos;
        if (all) return lines_[next_++];
      }
      if (!ReadSome(end)) return std::nullopt;
    }
  }
  bool WaitForLine(const std::vector<std::string>& parts,
                   std::chrono::milliseconds patience = std::chrono::seconds(20)) {
    return WaitFor(parts, patience).has_value();
  }
  // Every line read so far, whether a wait passed over it or not.
  const std::vector<std::string>& lines() const { return lines_; }

  void Signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
  }
  // Its exit code (128 + the signal that ended it) once it has ended and everything it
  // wrote is read; nothing when it still runs after `patience`.
  std::optional<int> Exit(std::chrono::seconds patience) {
    const auto end = Clock::now() + patience;
    while (pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (Clock::now() >= end) return std::nullopt;
      ReadSome(Clock::now() + std::chrono::milliseconds(20));
    }
    while (ReadSome(Clock::now() + std::chrono::milliseconds(200))) {
    }
    return exitCode_;
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  using Clock = std::chrono::steady_clock;
  enum class Stderr { Drop, Pipe, File };

  void Start(const std::string& program, std::vector<std::string> args, Stderr stderrTo, const std::string& file) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (stderrTo == Stderr::Pipe)
      posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    else
      posix_spawn_file_actions_addopen(&actions, 2, stderrTo == Stderr::File ? file.c_str() : "/dev/null",
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    fd_ = out[0];
  }
  // Whole lines from one read that came before `until`; false when nothing came.
  bool ReadSome(Clock::time_point until) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0 || fd_ < 0) return false;
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left));
      if (ready > 0) break;
      if (ready == 0 || errno != EINTR) return false;
    }
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
      lines_.push_back(buffer_.substr(0, nl));
      buffer_.erase(0, nl + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::optional<int> exitCode_;
  std::string buffer_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

}  // namespace dd::test
