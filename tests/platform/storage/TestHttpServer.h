#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dd::test {

// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, serving canned
// responses by path, one thread per connection. Unknown paths get 404.
class TestHttpServer {
 public:
  struct Route {
    int status = 200;
    std::string body;
    // Wait this long before answering (stops early when the server stops).
    int delayMs = 0;
    // Send no Content-Length, so the client learns the size only by reading.
    bool omitLength = false;
  };

  explicit TestHttpServer(std::map<std::string, Route> routes);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  std::string Url(const std::string& path) const;
  int requestCount() const { return requests_.load(); }

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool Sleep(int ms);

  std::map<std::string, Route> routes_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace dd::test
