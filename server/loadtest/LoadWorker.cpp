#include "server/loadtest/LoadWorker.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/net/RoomClient.h"
#include "server/loadtest/ServiceLoop.h"

namespace dd::loadtest {

using net::NetValue;
using net::RoomClient;

struct LoadWorker::Client {
  RoomClient rc;
  std::string roomName;
  bool master = false;
  bool connectStarted = false;
  bool joinAsked = false;
  int64_t retryJoinUs = 0;
  bool instantiated = false;
  bool lost = false;
  int32_t stateSeq = 0;
  int32_t callSeq = 0;
  int64_t lastCallSeq = -1;
  int64_t nextCallUs = 0;
  int64_t tickUs = 0;  // when its stream last ticked
  int64_t dueUs = 0;   // when the generator means to service it next
  Client* partner = nullptr;
};

namespace {
constexpr const char* kTemplate = "Load";
constexpr size_t kConnectsInFlight = 32;

int32_t Lo(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
int32_t Hi(int64_t v) { return static_cast<int32_t>(v >> 32); }
int64_t Join(int32_t lo, int32_t hi) { return (int64_t{hi} << 32) | static_cast<uint32_t>(lo); }
}  // namespace

LoadWorker::LoadWorker(const LoadOptions& options, std::vector<uint32_t> rooms, uint32_t seed)
    : options_(options), seed_(seed) {
  std::mt19937 random(seed);
  const int64_t callUs = static_cast<int64_t>(options.callEvery * 1e6);
  for (uint32_t room : rooms) {
    auto& m = *clients_.emplace_back(std::make_unique<Client>());
    auto& g = *clients_.emplace_back(std::make_unique<Client>());
    m.master = true;
    m.roomName = g.roomName = "lt" + std::to_string(::getpid()) + "x" + std::to_string(room);
    m.partner = &g;
    g.partner = &m;
    for (Client* c : {&m, &g}) {
      c->nextCallUs = std::uniform_int_distribution<int64_t>(0, callUs)(random);
      RoomClient::Template t;
      t.onWrite = [this, c](const RoomClient::NetObject&, net::StreamWriter& w) {
        c->tickUs = NowUs();
        if (!sending_ || c->rc.Room()->players.size() != 2) return;
        const int64_t now = NowUs();
        w.WriteInt32(++c->stateSeq);
        w.WriteInt32(Lo(now));
        w.WriteInt32(Hi(now));
        ++stats_.statesSent;
      };
      t.onRead = [this](const RoomClient::NetObject&, net::StreamReader& r, uint32_t) {
        const auto seq = r.ReadInt32();
        const auto lo = r.ReadInt32(), hi = r.ReadInt32();
        if (!seq || !lo || !hi) return;
        ++stats_.statesReceived;
        stats_.stateLatencyUs.push_back(static_cast<uint32_t>(std::max<int64_t>(0, NowUs() - Join(*lo, *hi))));
      };
      c->rc.RegisterTemplate(kTemplate, std::move(t));
      c->rc.DeclareMethod(
          "Ping", {NetValue::Kind::Int, NetValue::Kind::Int},
          [this, c](const RoomClient::CallInfo&, const std::vector<NetValue>& a) {
            const int64_t seq = *a[0].asInt();
            if (seq != c->lastCallSeq + 1) ++stats_.callsOutOfOrder;
            c->lastCallSeq = seq;
            ++stats_.callsReceived;
            stats_.callLatencyUs.push_back(static_cast<uint32_t>(std::max<int64_t>(0, NowUs() - *a[1].asInt())));
          });
      c->rc.callbacks().onConnectedToMaster = [this, c] { OnConnected(*c); };
      // A room made through one node reaches the others' directory a moment later; a
      // guest that asked through another node in that moment asks again.
      c->rc.callbacks().onJoinRoomFailed = [c](int, const std::string&) {
        c->joinAsked = false;
        c->retryJoinUs = NowUs() + 50000;
      };
      c->rc.callbacks().onJoinedRoom = [c] {
        c->instantiated = c->rc.Instantiate(kTemplate, {0, 0, 0}, {0, 0, 0, 1}) != 0;
      };
      c->rc.callbacks().onDisconnected = [this, c](RoomClient::DisconnectCause, const std::string& why) {
        c->lost = true;
        ++stats_.disconnects;
        ++stats_.lostBecause[why.empty() ? "no reason given" : why];
      };
    }
  }
}

LoadWorker::~LoadWorker() = default;

void LoadWorker::OnConnected(Client& c) {
  if (!c.master) return;  // the guest joins once the master's room exists
  RoomClient::RoomOptions o;
  o.name = c.roomName;
  o.maxPlayers = 2;
  o.visible = false;
  c.rc.CreateRoom(o);
}

void LoadWorker::Setup(LoadPhase& phase, double deadline) {
  size_t next = 0;
  bool counted = false;
  while (!phase.stop) {
    const double now = NowUs() / 1e6;
    // Connect a few at a time so that the handshakes do not arrive as one storm.
    size_t inFlight = 0;
    for (auto& c : clients_)
      if (c->connectStarted && !c->rc.IsConnected() && !c->lost) ++inFlight;
    while (next < clients_.size() && inFlight < kConnectsInFlight) {
      Client& c = *clients_[next++];
      RoomClient::Settings s;
      const bool guest = !c.master && options_.guestPort != 0;
      s.host = guest ? options_.guestHost : options_.host;
      s.port = guest ? options_.guestPort : options_.port;
      s.gameVersion = options_.version;
      s.sendRate = options_.rate;
      s.connectTimeoutMs = 10000;
      c.connectStarted = c.rc.Connect(s);
      if (!c.connectStarted) c.lost = true;
      ++inFlight;
    }
    bool allFull = next == clients_.size();
    for (auto& c : clients_) {
      c->rc.Service();
      if (!c->master && c->rc.IsConnected() && !c->rc.InRoom() && !c->joinAsked && c->partner->rc.InRoom() &&
          NowUs() >= c->retryJoinUs) {
        c->joinAsked = c->rc.JoinRoom(c->roomName);
      }
      if (!c->lost && (!c->instantiated || c->rc.Objects().size() < 2)) allFull = false;
    }
    if (allFull && !counted) {
      counted = true;
      phase.ready++;
    }
    if (phase.sending || (now > deadline && !counted)) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!counted) phase.ready++;
  for (auto& c : clients_) {
    if (!c->lost && c->instantiated && c->rc.Objects().size() == 2) {
      ++stats_.clientsHeld;
      continue;
    }
    ++stats_.setupFailures;
    const char* stage = c->lost                ? "lost"
                        : !c->rc.IsConnected() ? "connecting"
                        : !c->rc.InRoom()      ? "joining"
                        : !c->instantiated     ? "creating its object"
                                               : "waiting for the partner's object";
    ++stats_.failedAt[stage];
  }
}

void LoadWorker::ServiceAll() {
  for (auto& c : clients_)
    if (!c->lost) c->rc.Service();
}

int64_t LoadWorker::ServiceOne(Client& c, int64_t now) {
  constexpr int64_t kIdleUs = 100000;
  if (c.lost) return now + kIdleUs;
  if (sending_ && now >= c.dueUs) stats_.lagUs.push_back(static_cast<uint32_t>(now - c.dueUs));
  // Calls only to a partner that is there: a call to an empty room is no loss.
  const bool paired = c.rc.InRoom() && c.rc.Room()->players.size() == 2;
  // A seat given twice, even for a moment, shows here: no room ever holds a third.
  if (c.rc.InRoom() && c.rc.Room()->players.size() > 2) ++stats_.overfilled;
  if (sending_ && paired && now >= c.nextCallUs) {
    c.nextCallUs = now + static_cast<int64_t>(options_.callEvery * 1e6);
    if (c.rc.Call(0, "Ping", net::CallTarget::Others, {NetValue(int64_t{c.callSeq}), NetValue(now)})) {
      ++c.callSeq;
      ++stats_.callsSent;
    }
  }
  c.rc.Service();
  // The client's next stream tick is at most one interval after its last; a little past
  // it is sure to find the tick due. A client whose stream has not started is looked at
  // more often.
  const int64_t intervalUs = 1000000 / options_.rate;
  const int64_t nextTick = c.tickUs + intervalUs + 100;
  int64_t next = nextTick > now ? nextTick : now + intervalUs / 4;
  if (paired && sending_) next = std::min(next, std::max(c.nextCallUs, now + 100));
  c.dueUs = next;
  return next;
}

void LoadWorker::Run(LoadPhase& phase, double setupSeconds) {
  Setup(phase, NowUs() / 1e6 + setupSeconds);
  // Wait for the others, keeping the connections alive.
  while (!phase.sending && !phase.stop) {
    ServiceAll();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const int64_t offset = NowUs();
  ServiceLoop loop;
  for (uint32_t i = 0; i < clients_.size(); ++i) {
    Client& c = *clients_[i];
    c.nextCallUs += offset;
    c.dueUs = offset;
    loop.Add(i, {offset, c.rc.SocketHandle()});
  }
  loop.Run(phase.stop, [&](uint32_t id, int64_t now) {
    sending_ = phase.sending;
    Client& c = *clients_[id];
    const int64_t due = ServiceOne(c, now);
    return ServiceLoop::Next{due, c.rc.SocketHandle()};
  });
  for (auto& c : clients_) {
    c->rc.callbacks().onDisconnected = nullptr;  // our own goodbye is no loss
    c->rc.Disconnect();
    c->rc.Service();
  }
}

}  // namespace dd::loadtest
