#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace dd::server {

// One thread's connection to Redis, through hiredis. A call made while Redis is away
// returns nothing at once (after one short reconnect attempt, at most every half
// second), so a room thread never waits long on the directory; every change between up
// and down is told once through the log.
class RedisLink {
 public:
  struct Reply {
    enum class Kind { Nil, Status, Error, Integer, String, Array };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;  // status, error or string
    std::vector<Reply> items;
    bool isError() const { return kind == Kind::Error; }
  };
  using Log = std::function<void(const std::string&)>;

  RedisLink(std::string host, uint16_t port, Log log);
  ~RedisLink();
  RedisLink(const RedisLink&) = delete;
  RedisLink& operator=(const RedisLink&) = delete;

  std::optional<Reply> Run(const std::vector<std::string>& args);
  // Sends every command before reading any reply: one round trip for all of them.
  std::optional<std::vector<Reply>> RunAll(const std::vector<std::vector<std::string>>& commands);
  // Runs a Lua script, which Redis runs as one step: nothing else happens in between.
  std::optional<Reply> Script(const std::string& body, const std::vector<std::string>& keys,
                              const std::vector<std::string>& args);
  static std::vector<std::string> ScriptCommand(const std::string& body, const std::vector<std::string>& keys,
                                                const std::vector<std::string>& args);
  bool up() const { return up_; }

 private:
  struct ContextDeleter {
    void operator()(redisContext* c) const;
  };
  bool EnsureConnected();
  void SetUp(bool up, const std::string& reason);
  void Lost();

  std::string host_;
  uint16_t port_;
  Log log_;
  std::unique_ptr<redisContext, ContextDeleter> context_;
  bool up_ = false;
  bool everTold_ = false;
  std::chrono::steady_clock::time_point nextAttempt_{};
};

}  // namespace dd::server
