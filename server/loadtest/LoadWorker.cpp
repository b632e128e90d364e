/*
 * Fills rooms with pairs of RoomClients and measures how long state updates and calls take from
 * one to the other. The constructor builds each pair and wires its callbacks; Setup connects them,
 * lets the master create the room and the guest join it, and waits for both objects to appear; Run
 * then services the clients pass by pass until told to stop. The callbacks write the same stats_
 * as the passes, with no lock, so a worker belongs to one thread. Timestamps travel inside the
 * messages and are compared with the same steady clock on arrival.
 */
#include "server/loadtest/LoadWorker.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/net/RoomClient.h"

namespace dd::loadtest {

using net::NetValue;
using net::RoomClient;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void LoadStats::Merge(LoadStats&& o) {
  clientsHeld += o.clientsHeld;
  setupFailures += o.setupFailures;
  disconnects += o.disconnects;
  statesSent += o.statesSent;
  statesReceived += o.statesReceived;
  callsSent += o.callsSent;
  callsReceived += o.callsReceived;
  callsOutOfOrder += o.callsOutOfOrder;
  overfilled += o.overfilled;
  auto append = [](std::vector<uint32_t>& to, std::vector<uint32_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  append(stateLatencyUs, o.stateLatencyUs);
  append(callLatencyUs, o.callLatencyUs);
  append(passUs, o.passUs);
  for (const auto& [stage, n] : o.failedAt) failedAt[stage] += n;
  for (const auto& [why, n] : o.lostBecause) lostBecause[why] += n;
}

// Clients live behind unique_ptr, so partner and the pointers captured by the callbacks stay valid
// while clients_ grows.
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
  Client* partner = nullptr;
};

namespace {
constexpr const char* kTemplate = "Load";
constexpr size_t kConnectsInFlight = 32;

// A 64-bit time crosses the stream as two 32-bit halves: 4294967301 becomes lo 5 and hi 1.
int32_t Lo(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
int32_t Hi(int64_t v) { return static_cast<int32_t>(v >> 32); }
// lo goes through uint32_t so that a negative half is not sign-extended over hi: lo -1 with hi 0
// gives 4294967295, not -1.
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
      // For now an offset within one call interval, so that clients do not all call at once; Run
      // turns it into a time.
      c->nextCallUs = std::uniform_int_distribution<int64_t>(0, callUs)(random);
      RoomClient::Template t;
      t.onWrite = [this, c](const RoomClient::NetObject&, net::StreamWriter& w) {
        // Writes nothing until the measured phase has begun and the partner is there, so only
        // states with a listener are counted as sent.
        if (!sending_ || c->rc.Room()->players.size() != 2) return;
        const int64_t now = NowUs();
        w.WriteInt32(++c->stateSeq);
        w.WriteInt32(Lo(now));
        w.WriteInt32(Hi(now));
        ++stats_.statesSent;
      };
      t.onRead = [this](const RoomClient::NetObject&, net::StreamReader& r, uint32_t) {
        // Must read in the order onWrite writes. A read that comes up short is ignored, not
        // counted.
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

// The room is made not visible and has two seats; the guest joins it by the name the constructor
// gave both.
void LoadWorker::OnConnected(Client& c) {
  if (!c.master) return;  // the guest joins once the master's room exists
  RoomClient::RoomOptions o;
  o.name = c.roomName;
  o.maxPlayers = 2;
  o.visible = false;
  c.rc.CreateRoom(o);
}

// Runs until the phase moves on, or until deadline, in seconds, passes with rooms still not full.
// A worker whose rooms are full stays in the loop, since its connections need servicing while
// others finish.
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
      // The guest asks only once its partner is in the room, and once per attempt: joinAsked
      // blocks repeats until onJoinRoomFailed clears it and sets a wait of 50 ms. A JoinRoom that
      // returns false leaves it clear, so the next pass tries again.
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
    // Tested in the order of the setup steps, so the first one not reached gives the name.
    const char* stage = c->lost                ? "lost"
                        : !c->rc.IsConnected() ? "connecting"
                        : !c->rc.InRoom()      ? "joining"
                        : !c->instantiated     ? "creating its object"
                                               : "waiting for the partner's object";
    ++stats_.failedAt[stage];
  }
}

void LoadWorker::ServiceAll(bool sending) {
  const int64_t start = NowUs();
  const int64_t callUs = static_cast<int64_t>(options_.callEvery * 1e6);
  for (auto& c : clients_) {
    if (c->lost) continue;
    // Calls only to a partner that is there: a call to an empty room is no loss.
    const bool paired = c->rc.InRoom() && c->rc.Room()->players.size() == 2;
    // A seat given twice, even for a moment, shows here: no room ever holds a third.
    if (c->rc.InRoom() && c->rc.Room()->players.size() > 2) ++stats_.overfilled;
    if (sending && paired && start >= c->nextCallUs) {
      // Set from this pass, not from the missed time, so late calls do not pile up.
      c->nextCallUs = start + callUs;
      if (c->rc.Call(0, "Ping", net::CallTarget::Others, {NetValue(int64_t{c->callSeq}), NetValue(NowUs())})) {
        // Advances only on an accepted call, so a refused one leaves no gap for the partner to
        // count.
        ++c->callSeq;
        ++stats_.callsSent;
      }
    }
    c->rc.Service();
  }
  stats_.passUs.push_back(static_cast<uint32_t>(NowUs() - start));
}

void LoadWorker::Run(LoadPhase& phase, double setupSeconds) {
  Setup(phase, NowUs() / 1e6 + setupSeconds);
  // Wait for the others, keeping the connections alive.
  while (!phase.sending && !phase.stop) {
    ServiceAll(false);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const int64_t offset = NowUs();
  // Turns the offsets into times: 300000 makes the first call due 0.3 s from here. No call may be
  // sent before this line, as that would already replace the offset with a time.
  for (auto& c : clients_) c->nextCallUs += offset;
  // Drops the passes made while waiting, so only the measured phase counts.
  stats_.passUs.clear();
  while (!phase.stop) {
    // Read once per pass, so the calls and onWrite agree within it.
    sending_ = phase.sending;
    ServiceAll(sending_);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  for (auto& c : clients_) {
    c->rc.callbacks().onDisconnected = nullptr;  // our own goodbye is no loss
    c->rc.Disconnect();
    c->rc.Service();
  }
}

}  // namespace dd::loadtest
