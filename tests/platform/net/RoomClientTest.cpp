/*
 * Runs a real RoomClient against a fake ENet server on the loopback address, all in one thread.
 * Nothing moves unless PumpUntil services both sides in turn. Connected joins the two and performs
 * the handshake: the client connects and sends Hello, and the server answers with Welcome. The
 * tests then send broken, oversized or unexpected messages and look at the callbacks, the warnings
 * and the client's state.
 */
#include "platform/net/RoomClient.h"

#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/protocol/MessageCodec.h"

namespace dd::net {
namespace {

// A fake server that says whatever the test wants, to see the client cope.
class FakeServer {
 public:
  FakeServer() {
    enet_initialize();
    // The port stays 0, so the system picks a free one, and it is read back from the socket below.
    // Tests therefore do not compete for a fixed port.
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    host_ = enet_host_create(&address, 4, kChannelCount, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port = bound.port;
  }
  ~FakeServer() {
    enet_host_destroy(host_);
    enet_deinitialize();
  }
  // With a timeout of 0 the call does not wait, and the loop drains what has already arrived.
  // Blocking here would starve the client, which runs on the same thread.
  void Service() {
    ENetEvent e;
    while (enet_host_service(host_, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) peer = e.peer;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        auto d = MessageCodec::Decode(std::span<const uint8_t>(e.packet->data, e.packet->dataLength));
        // Must look at the message before the next line moves it into received.
        if (d.message && d.message->as<Message::Hello>()) greeted = true;
        if (d.message) received.push_back(std::move(*d.message));
        enet_packet_destroy(e.packet);
      }
    }
  }
  // Needs a connected client, since peer is null until Service has seen a connect event. ENet
  // copies the bytes into the packet, so the caller's vector may go away afterwards. The flush
  // sends at once instead of waiting for the next Service.
  void SendBytes(const std::vector<uint8_t>& bytes) {
    enet_peer_send(peer, kReliableChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  void Send(const Message& m) { SendBytes(MessageCodec::Encode(m)); }

  uint16_t port = 0;
  ENetPeer* peer = nullptr;
  bool greeted = false;
  std::vector<Message> received;

 private:
  ENetHost* host_ = nullptr;
};

// Services the server, then the client, and tests done after each round. It gives up after two
// seconds and returns false, so a condition that is not met fails the caller's assertion instead
// of hanging the run. The short sleep keeps the loop from using a full core.
bool PumpUntil(FakeServer& server, RoomClient& client, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    server.Service();
    client.Service();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return false;
}

// A server and a client with the outcome of their connection. The callbacks set in Connect capture
// this, so the object has to stay where it is once connected.
struct Connected {
  FakeServer server;
  RoomClient client;
  std::optional<RoomClient::DisconnectCause> cause;
  std::vector<std::string> warnings;
  bool Connect() {
    client.callbacks().onDisconnected = [this](RoomClient::DisconnectCause c, const std::string&) { cause = c; };
    client.callbacks().onWarning = [this](const std::string& w) { warnings.push_back(w); };
    RoomClient::Settings s;
    s.port = server.port;
    s.gameVersion = "1";
    // Welcome may only follow the client's Hello, because before that the server has no peer to
    // send to.
    if (!client.Connect(s) || !PumpUntil(server, client, [&] { return server.greeted; })) return false;
    server.Send(Message{Message::Welcome{kProtocolVersion, "eu", 1 << 20}});
    return PumpUntil(server, client, [&] { return client.IsConnected(); });
  }
};

TEST(RoomClient, UndecodableServerBytesEndTheConnectionCleanly) {
  // An array claiming about four billion elements, an array whose single element is absent, and
  // one containing 0xc1, a byte MessagePack does not use.
  const std::vector<std::vector<uint8_t>> cases = {
      {0xdd, 0xff, 0xff, 0xff, 0xff},
      {0x91},
      {0x92, 0x44, 0xc1},
  };
  for (const auto& bytes : cases) {
    Connected c;
    ASSERT_TRUE(c.Connect());
    EXPECT_EQ(c.client.RegionText(), "eu/*");
    c.server.SendBytes(bytes);
    ASSERT_TRUE(PumpUntil(c.server, c.client, [&] { return c.cause.has_value(); }));
    EXPECT_EQ(*c.cause, RoomClient::DisconnectCause::BadData);
    EXPECT_FALSE(c.client.IsConnected());
    EXPECT_TRUE(c.client.RegionText().empty());
  }
}

TEST(RoomClient, AMessageOverTheClientsLimitEndsTheConnectionWithTheReason) {
  // Before the welcome the limit is small; after it, it follows the server's own.
  for (const bool welcomed : {false, true}) {
    Connected c;
    std::string reason;
    // This test connects by hand instead of through Connected::Connect, which would replace this
    // callback and send a Welcome in both cases, with a different limit.
    c.client.callbacks().onDisconnected = [&](RoomClient::DisconnectCause cause, const std::string& why) {
      c.cause = cause;
      reason = why;
    };
    RoomClient::Settings s;
    s.port = c.server.port;
    ASSERT_TRUE(c.client.Connect(s));
    ASSERT_TRUE(PumpUntil(c.server, c.client, [&] { return c.server.greeted; }));
    if (welcomed) {
      c.server.Send(Message{Message::Welcome{kProtocolVersion, "eu", 1000}});
      ASSERT_TRUE(PumpUntil(c.server, c.client, [&] { return c.client.IsConnected(); }));
    }
    // A server limit of 0 gives the limit that holds before any welcome. The payload alone is 100
    // bytes over, so the message is too large whatever its headers add.
    const size_t limit = MessageCodec::ForServerLimit(welcomed ? 1000 : 0).maxBytes;
    c.server.Send(Message{Message::CallRelay{2, 1, "Big", {NetValue(NetValue::Bytes(limit + 100, 7))}}});
    ASSERT_TRUE(PumpUntil(c.server, c.client, [&] { return c.cause.has_value(); }));
    EXPECT_EQ(*c.cause, RoomClient::DisconnectCause::BadData);
    EXPECT_NE(reason.find("limit"), std::string::npos) << reason;
    EXPECT_EQ(c.client.state(), RoomClient::State::Disconnected);
  }
}

// The client moves only when its own server answers a request of its own with a
// redirect, stays "connected" for the game while it moves, and ends the attempt
// plainly when the new server will not take it in.
TEST(RoomClient, FollowsARedirectOnlyForItsWaitingRequest) {
  Connected c;
  FakeServer room;
  std::string reason;
  int connects = 0;
  ASSERT_TRUE(c.Connect());
  // Set after the handshake, so the first connection is not counted and connects shows just what
  // the move causes.
  c.client.callbacks().onConnectedToMaster = [&] { ++connects; };
  c.client.callbacks().onDisconnected = [&](RoomClient::DisconnectCause cause, const std::string& why) {
    c.cause = cause;
    reason = why;
  };
  // Services the second server from inside the condition, so one loop drives the client and both
  // servers.
  const auto pumpBoth = [&](const std::function<bool()>& done) {
    return PumpUntil(c.server, c.client, [&] {
      room.Service();
      return done();
    });
  };
  // No request is waiting yet, so this redirect should cause a warning and nothing else.
  c.server.Send(Message{Message::Redirect{MessageType::JoinRandom, "", room.port, "unasked"}});
  ASSERT_TRUE(pumpBoth([&] { return !c.warnings.empty(); }));
  EXPECT_EQ(room.peer, nullptr) << "a redirect nobody asked for is not followed";
  EXPECT_TRUE(c.client.IsConnected());

  // Now a JoinRandom request is waiting, and a redirect for that same message type is followed.
  ASSERT_TRUE(c.client.JoinRandomRoom({}, 2));
  c.server.Send(Message{Message::Redirect{MessageType::JoinRandom, "", room.port, "t0k3n"}});
  ASSERT_TRUE(pumpBoth([&] { return room.greeted; }));
  EXPECT_TRUE(c.client.IsConnected()) << "moving is not the game's business";
  EXPECT_FALSE(c.client.JoinRandomRoom({}, 2)) << "the request still waits";
  room.Send(Message{Message::Welcome{kProtocolVersion, "eu", 1 << 20}});
  // After the new server's Welcome the client must present the token from the redirect. The empty
  // check has to come first because back() needs an element.
  ASSERT_TRUE(pumpBoth([&] { return !room.received.empty() && room.received.back().as<Message::Admit>(); }));
  EXPECT_EQ(room.received.back().as<Message::Admit>()->token, "t0k3n");
  EXPECT_EQ(connects, 0) << "no second onConnectedToMaster for the move";

  // Refusing the admission ends the whole connection, and the server's text must reach the game as
  // part of the reason.
  room.Send(Message{Message::Refused{MessageType::Admit, RefuseCode::NotAdmitted, "expired"}});
  ASSERT_TRUE(pumpBoth([&] { return c.cause.has_value(); }));
  EXPECT_EQ(*c.cause, RoomClient::DisconnectCause::Refused);
  EXPECT_NE(reason.find("expired"), std::string::npos) << reason;
  EXPECT_EQ(c.client.state(), RoomClient::State::Disconnected);
}

TEST(RoomClient, WellFormedButSenselessServerMessagesAreIgnored) {
  Connected c;
  ASSERT_TRUE(c.Connect());
  // Room traffic outside a room, unknown objects, relays of unknown templates.
  c.server.Send(Message{Message::PlayerLeft{5, false}});
  c.server.Send(Message{Message::CallRelay{9, 1, "Nope", {}}});
  c.server.Send(Message{Message::Welcome{kProtocolVersion, "us", 0}});
  // Puts the client in a room as player 1, so the messages after it meet the in-room handling with
  // a template and a view id it does not know.
  c.server.Send(Message{Message::RoomJoined{"r", false, 1, 1, 2, true, true, {}, {}, {{1, {}}}, {}}});
  Message::ObjectRecord unknown;
  unknown.viewId = 7;
  unknown.templateName = "Unknown";
  c.server.Send(Message{Message::Instantiated{unknown}});
  c.server.Send(Message{Message::StateRelay{2, {{7, {0xc1}}}}});
  c.server.Send(Message{Message::OwnerChanged{7, 1}});
  ASSERT_TRUE(PumpUntil(c.server, c.client, [&] { return c.client.InRoom() && !c.warnings.empty(); }));
  EXPECT_TRUE(c.client.IsConnected());
  // The unknown template must not leave a half-made object behind.
  EXPECT_TRUE(c.client.Objects().empty());
  EXPECT_EQ(c.client.RegionText(), "eu/*");
  EXPECT_TRUE(c.client.NextPlayerProperties().empty());
}

}  // namespace
}  // namespace dd::net
