/*
 * Runs a private redis-server as a child process for tests that need a real one. A test checks
 * Installed, takes a port from FreeTcpPort, and calls Start, which forks and then pings until the
 * server answers. Stop signals the child and waits for its end, and the destructor does the same
 * with SIGTERM.
 */
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "server/RedisLink.h"

namespace dd::server::test {

// A redis-server of the test's own on a free port, kept nowhere on disk and stopped
// by its process id.
class TestRedis {
 public:
  static constexpr const char* kProgram = "/usr/bin/redis-server";

  static bool Installed() { return ::access(kProgram, X_OK) == 0; }
  // Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
  // closed before returning, so the number is not reserved for the caller.
  static uint16_t FreeTcpPort() {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(sock);
    return ntohs(addr.sin_port);
  }

  TestRedis() = default;
  ~TestRedis() { Stop(SIGTERM); }
  TestRedis(const TestRedis&) = delete;
  TestRedis& operator=(const TestRedis&) = delete;

  // Starts it and waits until it answers; false when it does not come up.
  bool Start(uint16_t port) {
    port_ = port;
    pid_ = ::fork();
    // The child silences its output and becomes the server. If execl fails, _exit ends it without
    // running the test program's exit handlers.
    if (pid_ == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      const std::string text = std::to_string(port);
      ::execl(kProgram, kProgram, "--port", text.c_str(), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
              "--loglevel", "warning", nullptr);
      ::_exit(127);
    }
    RedisLink ping("127.0.0.1", port, nullptr);
    // Up to 100 tries with 30 ms between them, so about 3 seconds besides the time the pings take.
    for (int i = 0; i < 100; ++i) {
      const auto r = ping.Run({"PING"});
      if (r && r->text == "PONG") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }
  void Stop(int signal) {
    // Covers a server that was not started or is already stopped, and a failed fork: kill with -1
    // would signal every process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  uint16_t port() const { return port_; }

 private:
  uint16_t port_ = 0;
  pid_t pid_ = 0;
};

}  // namespace dd::server::test
