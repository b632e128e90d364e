/*
 * Puts a real room server and its clients on the test's own thread, where they advance as the test
 * pumps them. PumpOnce steps the server, services the RoomClients and the raw peers listed by the
 * test, then steps the server again. Client callbacks write what they hear into a ClientLog, and
 * tests read it once PumpUntil reports the awaited state. RawPeer and ConnectForger reach the same
 * port below the RoomClient level, with chosen payload bytes or bare handshake datagrams. The
 * server has to be running before Settings or a connecting AddClient, since both take its port.
 */
#pragma once

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/RoomClient.h"
#include "platform/net/protocol/MessageCodec.h"
#include "server/RoomServer.h"

namespace dd::server::test {

using net::Message;
using net::NetValue;
using net::PropertyTable;
using net::RoomClient;

// A bare ENet peer that speaks whatever bytes a test wants, for the things a
// well-behaved RoomClient never does.
class RawPeer {
 public:
  // Starts the handshake without waiting for it. The exchange moves forward inside Service, and
  // connected turns true there, so a test has to pump before it sends.
  explicit RawPeer(uint16_t port) {
    host_ = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, net::kChannelCount, 0);
  }
  ~RawPeer() {
    if (host_) enet_host_destroy(host_);
  }
  // Drops off the network without a word, as a crashed client would.
  void Vanish() {
    // peer_ lies in the host's memory, so nothing may be sent after this. Clearing host_ turns
    // later Service calls into no-ops and keeps the destructor from destroying the host twice.
    enet_host_destroy(host_);
    host_ = nullptr;
  }
  // The flush puts the packet on the wire now instead of at the next Service, which a large
  // serviceEvery could hold back. ENet takes packets for a connected peer, so wait for connected
  // first.
  void SendBytes(const std::vector<uint8_t>& bytes, uint8_t channel = net::kReliableChannel) {
    enet_peer_send(peer_, channel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  void Send(const Message& m) { SendBytes(net::MessageCodec::Encode(m)); }
  void Service() {
    if (!host_) return;
    // A slow reader takes its datagrams, and so acknowledges them, only now and then.
    const auto now = std::chrono::steady_clock::now();
    // With serviceEvery at 200 ms, a call at 0 ms does the work and calls at 50 and 199 ms return
    // here. The next one at or after 200 ms drains whatever has gathered.
    if (now < nextService_) return;
    nextService_ = now + serviceEvery;
    ENetEvent e;
    // A zero timeout makes ENet report what is ready without blocking, so the server sharing this
    // thread still gets its turn.
    while (enet_host_service(host_, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
        disconnected = true;
        disconnectData = e.data;
      }
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        // The span looks into the packet's memory, so decoding has to come before the packet is
        // destroyed. Bytes that give no message are dropped and leave nothing in received.
        auto decoded = net::MessageCodec::Decode(std::span<const uint8_t>(e.packet->data, e.packet->dataLength));
        if (decoded.message) received.push_back(std::move(*decoded.message));
        enet_packet_destroy(e.packet);
      }
    }
  }
  // Searches from the newest message backwards and skips other types. The pointer comes from an
  // element of received, so do not keep it across a Service call that may grow the vector.
  template <class T>
  const T* Last() const {
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if (const T* m = it->as<T>()) return m;
    return nullptr;
  }

  std::chrono::milliseconds serviceEvery{0};
  bool connected = false;
  bool disconnected = false;
  uint32_t disconnectData = 0;
  std::vector<Message> received;

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  std::chrono::steady_clock::time_point nextService_{};
};

// Sends connection requests shaped as ENet's from one UDP socket and never answers
// the server's reply, as a forger of source addresses would.
class ConnectForger {
 public:
  // The socket is never bound by hand; the first sendto gives it a port, and later datagrams leave
  // from that same one.
  explicit ConnectForger(uint16_t port) : sock_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~ConnectForger() { ::close(sock_); }
  ConnectForger(const ConnectForger&) = delete;
  ConnectForger& operator=(const ConnectForger&) = delete;

  // sent_ carries on between calls, so Send(2) followed by Send(3) numbers its datagrams 0 to 4
  // and no connect ID repeats.
  void Send(uint32_t count) {
    // The struct goes out byte for byte, so padding between the two parts would shift the fields
    // that ENet reads.
    struct __attribute__((packed)) Datagram {
      ENetProtocolHeader header;
      ENetProtocolConnect connect;
    };
    for (uint32_t i = 0; i < count; ++i, ++sent_) {
      Datagram d{};
      // The maximum peer ID is ENet's mark for a sender that has no peer slot yet. The flag says
      // that the sentTime field is present in the header.
      d.header.peerID =
          ENET_HOST_TO_NET_16(uint16_t(int(ENET_PROTOCOL_MAXIMUM_PEER_ID) | int(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)));
      // A running counter stands in for a clock here, cut to 16 bits, so it wraps after 65536
      // datagrams.
      d.header.sentTime = ENET_HOST_TO_NET_16(uint16_t(sent_));
      d.connect.header.command =
          uint8_t(int(ENET_PROTOCOL_COMMAND_CONNECT) | int(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
      d.connect.header.channelID = 0xFF;
      d.connect.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
      d.connect.incomingSessionID = 0xFF;
      d.connect.outgoingSessionID = 0xFF;
      d.connect.mtu = ENET_HOST_TO_NET_32(1392);
      d.connect.windowSize = ENET_HOST_TO_NET_32(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
      d.connect.channelCount = ENET_HOST_TO_NET_32(net::kChannelCount);
      d.connect.packetThrottleInterval = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_INTERVAL);
      d.connect.packetThrottleAcceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
      d.connect.packetThrottleDeceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_DECELERATION);
      d.connect.connectID = ENET_HOST_TO_NET_32(0x5eed0000u + sent_);  // a new connection each time
      ::sendto(sock_, &d, sizeof d, 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    }
  }

 private:
  int sock_;
  sockaddr_in to_{};
  uint32_t sent_ = 0;
};

// Everything one client saw, in order, as short text lines easy to compare.
struct ClientLog {
  // "left" alone is this client's own departure, while "left 2" and "vanished 2" tell of another
  // player, actor 2.
  std::vector<std::string> events;
  std::vector<std::pair<uint32_t, std::vector<NetValue>>> calls;  // sender, args
  // Each stays empty until its callback fires; a repeated failure replaces the earlier code and
  // message.
  std::optional<std::pair<int, std::string>> joinFailed, randomFailed, createFailed;
  std::vector<std::pair<net::RefuseCode, std::string>> refused;
  std::optional<RoomClient::DisconnectCause> disconnected;
  std::string disconnectReason;
  std::vector<std::string> warnings;
  // Compares whole lines, so has("left") does not match "left 2".
  bool has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

class ServerFixture : public ::testing::Test {
 protected:
  // Both timeouts are shorter than the 2 seconds PumpUntil waits by default, so a test can watch a
  // peer expire without asking for more time.
  static ServerOptions TestOptions() {
    ServerOptions o;
    o.region = "eu";
    o.peerTimeoutMs = 400;
    o.handshakeTimeoutMs = 1000;
    return o;
  }

  void StartServer(ServerOptions options = TestOptions()) {
    // Calling this again in a test replaces the server that SetUp started. The old one is
    // destroyed by the assignment, before the new one's Start runs.
    server_ = std::make_unique<RoomServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
    ASSERT_NE(server_->port(), 0);
  }
  void SetUp() override { StartServer(); }

  RoomClient::Settings Settings(std::string version = "1.0") const {
    RoomClient::Settings s;
    // Read from the running server on each call, so settings kept from before a restart may hold
    // the old port.
    s.port = server_->port();
    s.gameVersion = std::move(version);
    s.timeoutMs = 1000;
    return s;
  }

  // A client wired to its own log; it connects and waits until the server greets it.
  RoomClient& AddClient(std::string version = "1.0", bool connect = true) {
    // Client and log are added as a pair at the same index, which Log relies on. Holding them by
    // pointer keeps their addresses fixed while the vectors grow; the callbacks below capture the
    // log by reference.
    auto& c = *clients_.emplace_back(std::make_unique<RoomClient>());
    auto& log = *logs_.emplace_back(std::make_unique<ClientLog>());
    auto& cb = c.callbacks();
    cb.onConnectedToMaster = [&log] { log.events.push_back("connected"); };
    cb.onCreatedRoom = [&log] { log.events.push_back("created"); };
    cb.onJoinedRoom = [&log] { log.events.push_back("joined"); };
    cb.onLeftRoom = [&log] { log.events.push_back("left"); };
    cb.onJoinRoomFailed = [&log](int code, const std::string& m) { log.joinFailed.emplace(code, m); };
    cb.onJoinRandomFailed = [&log](int code, const std::string& m) { log.randomFailed.emplace(code, m); };
    cb.onCreateRoomFailed = [&log](int code, const std::string& m) { log.createFailed.emplace(code, m); };
    cb.onPlayerEntered = [&log](const RoomClient::Player& p) {
      log.events.push_back("entered " + std::to_string(p.actor));
    };
    cb.onPlayerLeft = [&log](const RoomClient::Player& p, bool vanished) {
      log.events.push_back((vanished ? "vanished " : "left ") + std::to_string(p.actor));
    };
    cb.onMasterChanged = [&log](uint32_t a) { log.events.push_back("master " + std::to_string(a)); };
    cb.onRefused = [&log](net::MessageType, net::RefuseCode code, const std::string& reason) {
      log.refused.emplace_back(code, reason);
    };
    cb.onDisconnected = [&log](RoomClient::DisconnectCause cause, const std::string& reason) {
      log.disconnected = cause;
      log.disconnectReason = reason;
    };
    cb.onWarning = [&log](const std::string& w) { log.warnings.push_back(w); };
    // The declaration fixes one Int argument for "Note"; received calls land in log.calls with
    // their sender.
    c.DeclareMethod("Note", {NetValue::Kind::Int}, [&log](const RoomClient::CallInfo& info, const auto& args) {
      log.calls.emplace_back(info.sender, args);
    });
    if (connect) {
      // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
      // function must return a reference.
      EXPECT_TRUE(c.Connect(Settings(version)));
      EXPECT_TRUE(PumpUntil([&] { return c.IsConnected(); }));
    }
    return c;
  }
  ClientLog& Log(const RoomClient& c) {
    for (size_t i = 0; i < clients_.size(); ++i)
      if (clients_[i].get() == &c) return *logs_[i];
    throw std::logic_error("unknown client");
  }

  // The second server step lets it handle in the same round what the clients have just sent. A
  // test may drop server_ and go on pumping, as both steps check for it. The short sleep keeps the
  // loop from spinning while real time runs towards the timeouts.
  void PumpOnce() {
    if (server_) server_->Step(0);
    for (auto& c : clients_) c->Service();
    for (auto* r : raw_) r->Service();
    if (server_) server_->Step(0);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  // Steps server and clients until the condition holds; false on timeout.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 2.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      PumpOnce();
      if (done()) return true;
    }
    return false;
  }
  void PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
  }

  // Creates a room with one client and has the others join it by name.
  void MakeRoom(RoomClient& master, std::vector<RoomClient*> guests, uint8_t size = 4) {
    RoomClient::RoomOptions o;
    o.maxPlayers = size;
    ASSERT_TRUE(master.CreateRoom(o));
    ASSERT_TRUE(PumpUntil([&] { return master.InRoom(); }));
    // Guests join one at a time, each inside the room before the next one asks, so the order of
    // joining follows the vector.
    for (auto* g : guests) {
      ASSERT_TRUE(g->JoinRoom(master.Room()->name));
      ASSERT_TRUE(PumpUntil([&] { return g->InRoom(); }));
    }
    // A guest may be in the room before the master has heard of it. With two guests this waits
    // until the master counts three players, itself included.
    ASSERT_TRUE(PumpUntil([&] { return master.Room()->players.size() == guests.size() + 1; }));
  }

  std::unique_ptr<RoomServer> server_;
  std::vector<std::unique_ptr<RoomClient>> clients_;
  std::vector<std::unique_ptr<ClientLog>> logs_;
  // Not owned: a test adds its own RawPeer here to have it pumped, and the peer must outlive the
  // last pump.
  std::vector<RawPeer*> raw_;
};

}  // namespace dd::server::test
