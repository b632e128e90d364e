// The baseline relay the room service is measured against: it must pass on every packet
// unchanged, in order, to exactly the client paired with the sender, or its figures say
// nothing about the transport.
#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/loadtest/bare/BareRelay.h"

namespace dd::loadtest {
namespace {

struct Received {
  uint8_t channel;
  std::string bytes;
};

// A plain ENet client with a single peer. Nothing it queues leaves, and nothing it gets is seen,
// until Flush or Service runs.
class BareClient {
 public:
  BareClient(uint16_t port, uint32_t key) {
    host_ = enet_host_create(nullptr, 1, BareRelay::kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    // The key travels as the connect request's 32-bit user data, so the relay has it before any
    // packet is sent.
    peer_ = enet_host_connect(host_, &address, BareRelay::kChannelCount, key);
  }
  ~BareClient() { enet_host_destroy(host_); }
  void Send(uint8_t channel, const std::string& bytes) {
    // Only state packets go unreliable, which in ENet still means sequenced within their channel;
    // the other channels ask for resending.
    const uint32_t flags = channel == BareRelay::kStateChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
    enet_peer_send(peer_, channel, enet_packet_create(bytes.data(), bytes.size(), flags));
  }
  void Flush() { enet_host_flush(host_); }
  void Service() {
    ENetEvent e;
    // The first call does the socket work without waiting, and the following ones drain events
    // that are already queued.
    for (int got = enet_host_service(host_, &e, 0); got > 0; got = enet_host_check_events(host_, &e)) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      // Whatever arrives on the notice channel counts as word of the pairing and stays out of
      // received, so the tests compare relayed packets alone.
      if (e.channelID == BareRelay::kNoticeChannel)
        paired = true;
      else
        received.push_back(
            {e.channelID, std::string(reinterpret_cast<const char*>(e.packet->data), e.packet->dataLength)});
      // ENet hands a received packet over to the caller; its bytes were copied into the string
      // above, so it can be freed here.
      enet_packet_destroy(e.packet);
    }
  }
  // This only starts the disconnect, so the client has to be pumped afterwards for the relay to
  // hear of it.
  void Leave() { enet_peer_disconnect(peer_, 0); }

  bool connected = false, paired = false;
  std::vector<Received> received;

 private:
  ENetHost* host_;
  ENetPeer* peer_;
};

class BareRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(enet_initialize(), 0);
    std::string error;
    // Port 0 lets the system pick a free one, which the clients then ask for through port().
    ASSERT_TRUE(relay_.Start("127.0.0.1", 0, error)) << error;
  }
  void TearDown() override { enet_deinitialize(); }
  // Relay and clients share one thread, so a client left out of the list stands still. Gives up
  // after two seconds.
  template <class Done>
  bool PumpUntil(std::vector<BareClient*> clients, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
      relay_.Step(0);
      for (auto* c : clients) c->Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }
  BareRelay relay_;
};

TEST_F(BareRelayTest, EverythingOneFlushCarriesReachesTheMateInOrderOnItsChannel) {
  BareClient a(relay_.port(), BareRelay::PairKey(1, 7)), b(relay_.port(), BareRelay::PairKey(1, 7));
  BareClient other(relay_.port(), BareRelay::PairKey(1, 8));
  // Waiting for the third client to connect as well makes its lack of a mate mean something.
  ASSERT_TRUE(PumpUntil({&a, &b, &other}, [&] { return a.paired && b.paired && other.connected; }));
  EXPECT_FALSE(other.paired) << "alone with its number, nobody is its mate";

  // States and calls mixed, all queued in one pass and sent in one flush.
  std::vector<Received> sent;
  for (int i = 0; i < 40; ++i) {
    // Multiples of three go reliable: 14 of the 40 packets, against 26 states.
    const uint8_t channel = i % 3 == 0 ? BareRelay::kReliableChannel : BareRelay::kStateChannel;
    sent.push_back({channel, "packet " + std::to_string(i)});
    a.Send(channel, sent.back().bytes);
  }
  a.Flush();
  ASSERT_TRUE(PumpUntil({&a, &b, &other}, [&] { return b.received.size() >= sent.size(); }));
  // Catches a duplicate that has already arrived and keeps the indices below in range.
  ASSERT_EQ(b.received.size(), sent.size());
  // ENet itself orders packets only within a channel; this compares the order across both.
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(b.received[i].bytes, sent[i].bytes);
    EXPECT_EQ(b.received[i].channel, sent[i].channel);
  }
  EXPECT_TRUE(a.received.empty()) << "nothing comes back to the sender";
  EXPECT_TRUE(other.received.empty());

  // A client whose mate has gone sends into nothing, and the relay carries on.
  b.Leave();
  // Three clients were connected, so two are left once the relay has noticed the leave.
  ASSERT_TRUE(PumpUntil({&a, &b, &other}, [&] { return relay_.clientCount() == 2; }));
  a.Send(BareRelay::kReliableChannel, "after");
  a.Flush();
  BareClient late(relay_.port(), BareRelay::PairKey(1, 8));
  ASSERT_TRUE(PumpUntil({&a, &other, &late}, [&] { return late.paired && other.paired; }));
  late.Send(BareRelay::kReliableChannel, "hello");
  late.Flush();
  ASSERT_TRUE(PumpUntil({&a, &other, &late}, [&] { return !other.received.empty(); }));
  EXPECT_EQ(other.received.at(0).bytes, "hello");
  EXPECT_EQ(b.received.size(), sent.size());
}

}  // namespace
}  // namespace dd::loadtest
