#include "server/Node.h"

#include <enet/enet.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "server/Leaderboard.h"
#include "server/Matchmaker.h"
#include "server/RedisBoardStore.h"
#include "server/SqliteBoardStore.h"

namespace dd::server {

namespace {

// How long a redirected client has to arrive at its worker: a connect and a handshake
// on a slow line, with room to spare.
constexpr double kAdmissionSeconds = 15;

// Creates the folder and its parents, each only the user may enter: the players' tokens
// are in there.
bool MakeFolder(const std::string& path, std::string& error) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create the data folder " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "the data folder " + path + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace

Node::Node(ServerOptions options, RoomServer::Output output) : options_(std::move(options)) {
  // Every thread prints through this one, a line at a time.
  auto lock = std::make_shared<std::mutex>();
  output_ = [lock, out = std::move(output)](const std::string& line) {
    if (!out) return;
    std::lock_guard guard(*lock);
    out(line);
  };
}

Node::~Node() { Shutdown(); }

double Node::Now() const { return std::chrono::duration<double>(SteadyClock::now() - start_).count(); }

bool Node::OpenLeaderboard(std::string& error) {
  std::unique_ptr<BoardStore> store;
  if (!options_.redisHost.empty()) {
    boardRedis_ = std::make_unique<RedisLink>(options_.redisHost, options_.redisPort, output_);
    store = std::make_unique<RedisBoardStore>(*boardRedis_);
  } else {
    if (!options_.dataDir.empty()) {
      if (MakeFolder(options_.dataDir, error))
        store = SqliteBoardStore::Open(options_.dataDir + "/leaderboard.sqlite3", error);
      if (!store && options_.dataDirChosen) return false;
      // The default folder is a convenience: without it the boards last as long as the process.
      if (!store) std::fprintf(stderr, "discduel-server: the leaderboard is kept in memory: %s\n", error.c_str());
    }
    if (!store) store = SqliteBoardStore::Open(":memory:", error);
    if (!store) return false;
  }
  leaderboard_ = std::make_unique<Leaderboard>(options_.boards, std::move(store));
  lobby_->ServeLeaderboard(*leaderboard_);
  return true;
}

bool Node::Start(std::string& error) {
  const uint32_t count = options_.WorkerCount();
  ServerOptions lobbyOptions = options_;
  if (count == 0) {
    lobby_ = std::make_unique<RoomServer>(lobbyOptions, output_);
    return OpenLeaderboard(error) && lobby_->Start(error);
  }
  enet_time_get();  // ENet starts its clock on first use; do that before the threads race for it
  ServerOptions workerOptions = options_;
  workerOptions.port = 0;  // the lobby tells clients where each worker is
  workerOptions.idleExitSeconds = 0;
  lobbyOptions.idleExitSeconds = 0;  // idleness is the whole node's, counted here
  std::vector<Matchmaker::Worker> directory;
  for (uint32_t i = 0; i < count; ++i) {
    auto w = std::make_unique<Worker>();
    w->server = std::make_unique<RoomServer>(workerOptions, output_);
    directory.push_back({0, w->admissions.get()});
    workers_.push_back(std::move(w));
  }
  // The lobby binds first, so that a taken --listen port fails before any worker runs;
  // nothing it receives is handled before the first Step, when the workers are up.
  lobby_ = std::make_unique<RoomServer>(lobbyOptions, output_);
  if (!lobby_->Start(error) || !OpenLeaderboard(error)) return false;
  const bool shared = !options_.redisHost.empty();
  for (uint32_t i = 0; i < count; ++i) {
    Worker& w = *workers_[i];
    if (shared) w.redis = std::make_unique<RedisLink>(options_.redisHost, options_.redisPort, output_);
    w.server->ServeAsWorker(WorkerLink{i, w.admissions.get(), &reports_, lobby_->port(), w.redis.get()});
    if (!w.server->Start(error)) {
      error = "worker " + std::to_string(i) + ": " + error;
      return false;
    }
    directory[i].port = w.server->port();
  }
  matchmaker_ = std::make_unique<Matchmaker>(std::move(directory), reports_, kAdmissionSeconds);
  lobby_->ServeAsLobby(*matchmaker_);
  if (shared) {
    redis_ = std::make_unique<RedisLink>(options_.redisHost, options_.redisPort, output_);
    const std::string host = options_.publicHost.empty() ? options_.host : options_.publicHost;
    directory_ = std::make_unique<RedisDirectory>(*redis_, options_.nodeId, host, options_.redisExpirySeconds);
    matchmaker_->UseDirectory(*directory_, options_.nodeId, options_.publicPort ? options_.publicPort : lobby_->port(),
                              options_.redisExpirySeconds / 3);
  }
  for (size_t i = 0; i < workers_.size(); ++i) {
    Worker& w = *workers_[i];
    w.thread = std::thread([this, &w] { RunWorker(w); });
    // Named, so that per-thread figures (top -H, the load test) tell the workers apart.
    pthread_setname_np(w.thread.native_handle(), ("dd-worker-" + std::to_string(i)).c_str());
  }
  if (output_) {
    std::string ports;
    for (size_t i = 0; i < workers_.size(); ++i) ports += (i ? "," : "") + std::to_string(workerPort(i));
    output_("{\"event\":\"workers\",\"ports\":[" + ports + "]}");
  }
  return true;
}

void Node::RunWorker(Worker& w) {
  while (!stop_) {
    w.server->Step(5);
    w.rooms = w.server->roomCount();
    w.clients = w.server->clientCount();
  }
  w.server->Shutdown();
}

void Node::Step(uint32_t waitMs) {
  lobby_->Step(waitMs);
  if (workers_.empty()) return;
  const double now = Now();
  if (options_.statsSeconds > 0 && now - lastStats_ >= options_.statsSeconds) PrintNodeStats(now);
  CheckIdle(now);
}

void Node::BeginDrain() {
  draining_ = true;
  lobby_->BeginDrain();
}

bool Node::Drained() const {
  if (!draining_) return false;
  if (workers_.empty()) return lobby_->roomCount() == 0;
  if (matchmaker_->rooms() > 0) return false;
  for (const auto& w : workers_)
    if (w->rooms > 0) return false;
  return true;
}

void Node::Shutdown() {
  if (!lobby_ || stop_.exchange(true)) return;
  for (auto& w : workers_)
    if (w->thread.joinable()) w->thread.join();
  lobby_->Shutdown();
}

void Node::CheckIdle(double now) {
  if (options_.idleExitSeconds <= 0 || idleExpired_) return;
  size_t clients = lobby_->clientCount();
  for (const auto& w : workers_) clients += w->clients;
  if (clients > 0) {
    idleSince_ = now;
    return;
  }
  if (now - idleSince_ >= options_.idleExitSeconds) {
    idleExpired_ = true;
    if (output_) output_("{\"event\":\"idle-exit\"}");
  }
}

void Node::PrintNodeStats(double now) {
  lastStats_ = now;
  RoomServer::Figures total = lobby_->figures();
  for (const auto& w : workers_) {
    const auto f = w->server->figures();
    total.rooms += f.rooms;
    total.clients += f.clients;
    total.inPerSecond += f.inPerSecond;
    total.outPerSecond += f.outPerSecond;
    total.statesSuperseded += f.statesSuperseded;
    total.queuedBytes += f.queuedBytes;
    total.relayP99Ms = std::max(total.relayP99Ms, f.relayP99Ms);  // the worst worker's
  }
  char line[512];
  std::snprintf(line, sizeof line,
                "{\"event\":\"node-stats\",\"workers\":%zu,\"rooms\":%zu,\"clients\":%zu,\"in_per_s\":%.1f,"
                "\"out_per_s\":%.1f,\"states_superseded\":%llu,\"queue_bytes\":%zu,\"relay_p99_ms\":%.3f,"
                "\"directory_rooms\":%zu,\"draining\":%s}",
                workers_.size(), total.rooms, total.clients, total.inPerSecond, total.outPerSecond,
                static_cast<unsigned long long>(total.statesSuperseded), total.queuedBytes, total.relayP99Ms,
                matchmaker_->rooms(), draining_ ? "true" : "false");
  if (output_) output_(line);
}

}  // namespace dd::server
