// The game's online search against a room service of several threads: the move from
// the lobby to the room's worker is invisible to it, and a move that fails is a match
// that fails, not a wait without end.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "online/NetworkingController.h"
#include "online/OnlineFixture.h"
#include "server/Matchmaker.h"
#include "server/Node.h"

namespace dd::test {
namespace {

class NodeMatchTest : public OnlineFixture {
 protected:
  // A directory that leads games to this lobby port.
  net::ServiceDirectory& DirectoryTo(uint16_t port) {
    auto& d = *directories_.emplace_back(std::make_unique<net::ServiceDirectory>());
    d.defaultEndpoint = {"127.0.0.1", port};
    d.defaultRegion = "local";
    return d;
  }
  bool Until(const std::function<bool()>& done, double seconds = 4.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (node_) node_->Step(0);
      if (lobby_) lobby_->Step(0);
      for (auto& p : players_) p->engine.Frame(1.0f / 60);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }

  std::unique_ptr<server::Node> node_;
  std::unique_ptr<server::RoomServer> lobby_;
};

TEST_F(NodeMatchTest, TwoGamesMeetAndTradeCommandsThroughTheWorkers) {
  auto options = Options();
  options.workers = 2;
  node_ = std::make_unique<server::Node>(options, nullptr);
  std::string error;
  ASSERT_TRUE(node_->Start(error)) << error;
  auto& directory = DirectoryTo(node_->port());
  Player& a = AddPlayer("1.0", &directory);
  Player& b = AddPlayer("1.0", &directory);
  a.Search(2, 6);
  ASSERT_TRUE(Until([&] { return a.InRoom(); }));
  b.Search(2, 1);
  ASSERT_TRUE(Until([&] { return a.matchReady.size() == 1 && b.matchReady.size() == 1; }));
  EXPECT_EQ(b.matchReady[0], 6) << "the master's level";
  EXPECT_TRUE(a.controller->isMasterClient());
  a.controller->SendToOthers(7, 70);
  ASSERT_TRUE(Until([&] { return !b.commands.empty(); }));
  EXPECT_EQ(b.commands[0], (Player::Command{7, 70, a.actor()}));
  EXPECT_EQ(a.matchFail + b.matchFail, 0);
  EXPECT_EQ(a.disconnected + b.disconnected, 0);
  EXPECT_EQ(node_->workerRooms(0) + node_->workerRooms(1), 1u);
}

TEST_F(NodeMatchTest, AMoveToAWorkerThatDoesNotAnswerFailsTheMatch) {
  const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(sock);  // nothing answers there now

  server::Mailbox<server::Admission> admissions;
  server::Mailbox<server::WorkerReport> reports;
  server::Matchmaker matchmaker({{ntohs(addr.sin_port), &admissions}}, reports, 15);
  lobby_ = std::make_unique<server::RoomServer>(Options());
  lobby_->ServeAsLobby(matchmaker);
  std::string error;
  ASSERT_TRUE(lobby_->Start(error)) << error;
  Player& a = AddPlayer("1.0", &DirectoryTo(lobby_->port()));
  a.Search(2, 6);
  // The client's connect timeout is a few seconds; the match fails after it, once.
  ASSERT_TRUE(Until([&] { return a.matchFail > 0; }, 8));
  EXPECT_EQ(a.matchFail, 1);
  EXPECT_TRUE(a.matchReady.empty());
  EXPECT_FALSE(a.InRoom());
  const bool told = std::any_of(a.log.begin(), a.log.end(), [&](const std::string& l) {
    return l.find(std::to_string(ntohs(addr.sin_port))) != std::string::npos;
  });
  EXPECT_TRUE(told) << "the log names the worker that did not answer";
  lobby_.reset();  // before the matchmaker it points to
}

}  // namespace
}  // namespace dd::test
