#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/Mailbox.h"
#include "server/NodeLink.h"
#include "server/RedisDirectory.h"
#include "server/RedisLink.h"
#include "server/RoomServer.h"
#include "server/ServerOptions.h"

namespace dd::server {

class Leaderboard;
class Matchmaker;

// One room service process: a lobby on the listening port, in the caller's thread,
// and the worker threads that hold the rooms, each with its own host on its own port.
// With no workers the lobby holds the rooms itself, as a lone server does.
class Node {
 public:
  Node(ServerOptions options, RoomServer::Output output);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Binds every port and starts the workers; false with a reason when it cannot.
  bool Start(std::string& error);
  uint16_t port() const { return lobby_->port(); }
  size_t workerCount() const { return workers_.size(); }
  uint16_t workerPort(size_t i) const { return workers_[i]->server->port(); }
  size_t workerRooms(size_t i) const { return workers_[i]->rooms; }

  // Services the lobby once, waiting at most waitMs.
  void Step(uint32_t waitMs);
  // No new rooms from now on; rooms in play carry on.
  void BeginDrain();
  // Draining and no room left anywhere.
  bool Drained() const;
  bool idleExpired() const { return idleExpired_; }
  // Says goodbye to every client and stops the workers.
  void Shutdown();

 private:
  struct Worker {
    std::unique_ptr<Mailbox<Admission>> admissions = std::make_unique<Mailbox<Admission>>();
    std::unique_ptr<RedisLink> redis;  // this worker's own
    std::unique_ptr<RoomServer> server;
    std::thread thread;
    std::atomic<size_t> rooms{0};
    std::atomic<size_t> clients{0};
  };
  // The lobby's leaderboard: in Redis when the node shares one, else SQLite in its data folder.
  bool OpenLeaderboard(std::string& error);
  void RunWorker(Worker& w);
  void PrintNodeStats(double now);
  void CheckIdle(double now);
  double Now() const;

  ServerOptions options_;
  RoomServer::Output output_;
  Mailbox<WorkerReport> reports_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::unique_ptr<RedisLink> redis_;  // the lobby's
  std::unique_ptr<RedisDirectory> directory_;
  std::unique_ptr<Matchmaker> matchmaker_;
  std::unique_ptr<RedisLink> boardRedis_;  // the leaderboard's, in the lobby's thread
  std::unique_ptr<Leaderboard> leaderboard_;
  std::unique_ptr<RoomServer> lobby_;
  std::atomic<bool> stop_{false};
  bool draining_ = false;
  bool idleExpired_ = false;
  SteadyClock::time_point start_ = SteadyClock::now();
  double lastStats_ = 0;
  double idleSince_ = 0;
};

}  // namespace dd::server
