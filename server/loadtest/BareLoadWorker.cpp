/*
 * Loads a bare ENet relay with pairs of clients and times what each one hears from its mate. Setup
 * connects the clients and waits until the relay has paired them; Run then staggers their send
 * times and hands them to a ServiceLoop that runs ServiceOne. ServiceOne does the receiving,
 * sending and scheduling in both phases, and its sending flag decides whether stamped packets go
 * out. Sender and receiver read the same steady clock, so a latency is a plain subtraction.
 */
#include "server/loadtest/BareLoadWorker.h"

#include <enet/enet.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "server/loadtest/ServiceLoop.h"
#include "server/loadtest/bare/BareRelay.h"

namespace dd::loadtest {

namespace {

constexpr size_t kConnectsInFlight = 32;
// About what the game's state relay and call messages weigh, so that the bare relay
// moves datagrams of the same size.
constexpr size_t kStateBytes = 32;
constexpr size_t kCallBytes = 40;

struct Stamp {
  uint32_t seq;
  int64_t sentUs;
};

// size must be at least sizeof(Stamp). ENet leaves the payload uninitialized when given no data,
// so it is zeroed before the stamp goes in front.
ENetPacket* Stamped(uint32_t seq, int64_t now, size_t size, uint32_t flags) {
  ENetPacket* packet = enet_packet_create(nullptr, size, flags);
  if (!packet) return nullptr;
  std::memset(packet->data, 0, size);
  const Stamp stamp{seq, now};
  std::memcpy(packet->data, &stamp, sizeof stamp);
  return packet;
}

}  // namespace

struct BareLoadWorker::Client {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  uint32_t pairKey = 0;
  bool connectStarted = false;
  bool connected = false;
  bool paired = false;
  bool lost = false;
  uint32_t stateSeq = 0;
  uint32_t callSeq = 0;
  int64_t lastCallSeq = -1;
  int64_t nextStateUs = 0;
  int64_t nextCallUs = 0;
  int64_t dueUs = 0;
  ~Client() {
    if (host) enet_host_destroy(host);
  }
};

BareLoadWorker::BareLoadWorker(const LoadOptions& options, std::vector<uint32_t> rooms) : options_(options) {
  for (uint32_t room : rooms) {
    for (int side = 0; side < 2; ++side) {
      auto& c = *clients_.emplace_back(std::make_unique<Client>());
      // Both sides of a room get the same key, which Setup sends as the connect data, so the relay
      // can tell who belongs together.
      c.pairKey = BareRelay::PairKey(static_cast<uint32_t>(::getpid()), room);
    }
  }
}

BareLoadWorker::~BareLoadWorker() = default;

// now is read once by the caller and drives the schedule. A lost or never created client sends
// nothing and asks to be seen again in 100 ms.
int64_t BareLoadWorker::ServiceOne(Client& c, int64_t now, bool sending) {
  if (!c.host || c.lost) return now + 100000;
  // Lag is noted only against a due time already set; zero means none yet.
  if (sending && now >= c.dueUs && c.dueUs > 0) stats_.lagUs.push_back(static_cast<uint32_t>(now - c.dueUs));
  ENetEvent e;
  int got = enet_host_service(c.host, &e, 0);
  for (; got > 0; got = enet_host_check_events(c.host, &e)) {
    if (e.type == ENET_EVENT_TYPE_CONNECT) c.connected = true;
    if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
      c.lost = true;
      ++stats_.disconnects;
      ++stats_.lostBecause["the bare relay closed the connection"];
      return now + 100000;
    }
    if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
    // Read per packet, since now dates from before the drain and would make the latencies too
    // short.
    const auto arrived = NowUs();
    if (e.channelID == BareRelay::kNoticeChannel) {
      c.paired = true;
    } else if (e.packet->dataLength >= sizeof(Stamp)) {
      Stamp stamp;
      std::memcpy(&stamp, e.packet->data, sizeof stamp);
      const auto latency = static_cast<uint32_t>(std::max<int64_t>(0, arrived - stamp.sentUs));
      if (e.channelID == BareRelay::kStateChannel) {
        ++stats_.statesReceived;
        stats_.stateLatencyUs.push_back(latency);
      } else {
        // lastCallSeq starts at -1, so call 0 is in order; after 4, a 6 counts once and the 7
        // behind it is fine again.
        if (int64_t{stamp.seq} != c.lastCallSeq + 1) ++stats_.callsOutOfOrder;
        c.lastCallSeq = stamp.seq;
        ++stats_.callsReceived;
        stats_.callLatencyUs.push_back(latency);
      }
    }
    enet_packet_destroy(e.packet);
  }
  const int64_t intervalUs = 1000000 / options_.rate;
  if (sending && c.paired) {
    if (now >= c.nextCallUs) {
      // Counted from now, so a late call shifts the later ones instead of piling up.
      c.nextCallUs = now + static_cast<int64_t>(options_.callEvery * 1e6);
      if (enet_peer_send(c.peer, BareRelay::kReliableChannel,
                         Stamped(c.callSeq, now, kCallBytes, ENET_PACKET_FLAG_RELIABLE)) == 0) {
        ++c.callSeq;
        ++stats_.callsSent;
      }
    }
    // At rate 20 a state due at 100000 but serviced at 180000 makes the next one due at 180000,
    // not 150000, and one visit sends at most one.
    if (now >= c.nextStateUs) {
      // Catch up without bursting, as the game's stream does.
      c.nextStateUs = std::max(c.nextStateUs + intervalUs, now);
      if (enet_peer_send(c.peer, BareRelay::kStateChannel, Stamped(++c.stateSeq, now, kStateBytes, 0)) == 0)
        ++stats_.statesSent;
    }
  } else {
    c.nextStateUs = std::max(c.nextStateUs, now);
  }
  enet_host_flush(c.host);
  c.dueUs = sending && c.paired ? std::min(c.nextStateUs, c.nextCallUs) : now + intervalUs;
  return c.dueUs;
}

void BareLoadWorker::Setup(LoadPhase& phase, double deadline) {
  size_t next = 0;
  bool counted = false;
  while (!phase.stop) {
    size_t inFlight = 0;
    for (auto& c : clients_)
      if (c->connectStarted && !c->connected && !c->lost) ++inFlight;
    // Connect a few at a time so that the handshakes do not arrive as one storm.
    while (next < clients_.size() && inFlight < kConnectsInFlight) {
      Client& c = *clients_[next++];
      ENetAddress address{};
      enet_address_set_host(&address, options_.host.c_str());
      address.port = options_.port;
      c.host = enet_host_create(nullptr, 1, BareRelay::kChannelCount, 0, 0);
      c.peer = c.host ? enet_host_connect(c.host, &address, BareRelay::kChannelCount, c.pairKey) : nullptr;
      c.connectStarted = c.peer != nullptr;
      if (!c.peer) c.lost = true;
      // A failed start counts too, which ends this pass after at most 32 tries; the next pass
      // recounts from the flags.
      ++inFlight;
    }
    const int64_t now = NowUs();
    bool allPaired = next == clients_.size();
    for (auto& c : clients_) {
      ServiceOne(*c, now, false);
      if (!c->lost && !c->paired) allPaired = false;
    }
    if (allPaired && !counted) {
      counted = true;
      phase.ready++;
    }
    if (phase.sending || (now / 1e6 > deadline && !counted)) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // A worker that ran out of time still reports in, so ready rises exactly once per worker.
  if (!counted) phase.ready++;
  for (auto& c : clients_) {
    if (c->paired && !c->lost) {
      ++stats_.clientsHeld;
      continue;
    }
    ++stats_.setupFailures;
    ++stats_.failedAt[c->lost ? "lost" : !c->connected ? "connecting" : "waiting for its mate"];
  }
}

void BareLoadWorker::Run(LoadPhase& phase, double setupSeconds) {
  Setup(phase, NowUs() / 1e6 + setupSeconds);
  while (!phase.sending && !phase.stop) {
    const int64_t now = NowUs();
    for (auto& c : clients_) ServiceOne(*c, now, false);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ServiceLoop loop;
  const int64_t start = NowUs();
  for (uint32_t i = 0; i < clients_.size(); ++i) {
    Client& c = *clients_[i];
    // Spreads the first sends over one interval: four clients with a call a second start at 0,
    // 250, 500 and 750 ms.
    c.nextCallUs = start + static_cast<int64_t>((options_.callEvery * 1e6) * i / clients_.size());
    c.nextStateUs = start + static_cast<int64_t>(1e6 / options_.rate * i / clients_.size());
    // Clears the due time left from setup, which could otherwise count as lag.
    c.dueUs = 0;
    loop.Add(i, {start, c.host ? static_cast<int>(c.host->socket) : -1});
  }
  loop.Run(phase.stop, [&](uint32_t id, int64_t now) {
    Client& c = *clients_[id];
    return ServiceLoop::Next{ServiceOne(c, now, phase.sending), c.host ? static_cast<int>(c.host->socket) : -1};
  });
  for (auto& c : clients_) {
    if (!c->peer || c->lost) continue;
    enet_peer_disconnect_now(c->peer, 0);  // our own goodbye is no loss
  }
}

}  // namespace dd::loadtest
