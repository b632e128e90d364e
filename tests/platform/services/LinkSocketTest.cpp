/*
 * Drives a Unix-domain socket that hands a link from a sender to a running game. The fixture
 * points XDG_RUNTIME_DIR at a temporary folder and derives the socket path from a data folder
 * inside it, in that order, because the path depends on the variable. Where a hand-over should
 * succeed, the sender runs on a second thread while the test thread polls, since Send waits for an
 * answer. The last test puts the same socket behind an Engine, whose frames do the polling and
 * whose subscribers hear the link.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/services/LinkSocket.h"
#include "platform/services/LocalDeepLinks.h"
#include "platform/storage/TempDir.h"

namespace dd {
namespace {

using namespace std::chrono_literals;

class LinkSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    path = LinkSocket::PathFor(runtime.Sub("data"), &error);
    // PathFor reports failure as an empty path with the reason in error. A fatal failure in SetUp
    // also keeps the test body from running without a path to bind.
    ASSERT_FALSE(path.empty()) << error;
  }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

  // Polls like the frame loop until a link arrives or a second passes.
  static std::vector<std::string> PollFor(LinkSocket& socket) {
    auto end = std::chrono::steady_clock::now() + 1s;
    std::vector<std::string> got;
    // Stops at the first poll that yields something, so links from later polls are not gathered.
    // On a timeout the result is empty and the caller's comparison fails.
    while (got.empty() && std::chrono::steady_clock::now() < end) {
      got = socket.Poll();
      std::this_thread::sleep_for(1ms);
    }
    return got;
  }

  test::TempDir runtime;
  std::string path;
  std::string error;
};

TEST_F(LinkSocketTest, TheSocketLivesInAPrivateFolderOnePerDataFolder) {
  struct stat st {};
  // Only SetUp has run, so working out the path must already have created the folder, before
  // anybody listens.
  ASSERT_EQ(::stat((runtime.path() + "/discduel").c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: full access for the
  // owner, none for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(LinkSocket::PathFor(runtime.Sub("data") + "/.", &error), path) << "the same folder, however written";
  EXPECT_NE(LinkSocket::PathFor(runtime.Sub("other"), &error), path);
  // A runtime folder shared with others is refused rather than used.
  ASSERT_EQ(::chmod((runtime.path() + "/discduel").c_str(), 0777), 0);
  // This is the data folder that worked in SetUp, so the changed mode is the one reason left for a
  // refusal.
  EXPECT_EQ(LinkSocket::PathFor(runtime.Sub("data"), &error), "");
  EXPECT_NE(error.find("alone"), std::string::npos);
}

TEST_F(LinkSocketTest, ALinkIsHandedOverAndAcknowledgedWithoutBlockingThePoll) {
  auto socket = LinkSocket::Listen(path, &error);
  ASSERT_TRUE(socket) << error;
  EXPECT_TRUE(socket->Poll().empty()) << "nothing there: the poll returns at once";
  // Send needs its own thread because it waits for an answer while this one polls. It also gets
  // its own string for the reason, so the threads do not share the fixture's error.
  auto sent = std::async(std::launch::async, [&] {
    std::string why;
    return LinkSocket::Send(path, "discduel://join?eu=ROOM", 2s, &why);
  });
  EXPECT_EQ(PollFor(*socket), (std::vector<std::string>{"discduel://join?eu=ROOM"}));
  EXPECT_EQ(sent.get(), LinkSocket::HandOver::Delivered);
}

TEST_F(LinkSocketTest, NoGameAStaleSocketAndASecondListener) {
  EXPECT_EQ(LinkSocket::Send(path, "x", 100ms, &error), LinkSocket::HandOver::NoGame);
  // Binding creates the socket file but not its parent folders, so the missing folder makes Listen
  // fail.
  EXPECT_FALSE(LinkSocket::Listen(runtime.Sub("missing/folder/link.sock"), &error)) << "a place it cannot bind";
  {
    auto first = LinkSocket::Listen(path, &error);
    ASSERT_TRUE(first);
    EXPECT_FALSE(LinkSocket::Listen(path, &error)) << "one game per data folder";
    EXPECT_NE(error.find("another game"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(path)) << "a game that ends removes its socket";
  // A game that crashed leaves its socket file behind: nobody answers on it.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  // Binding creates the file and closing the descriptor does not remove it, so the path exists
  // while connecting to it is refused.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(LinkSocket::Send(path, "x", 100ms, &error), LinkSocket::HandOver::NoGame);
  auto next = LinkSocket::Listen(path, &error);
  EXPECT_TRUE(next) << "the stale socket is removed and the new game listens: " << error;
}

TEST_F(LinkSocketTest, SilentOrOversizedPeersAreDroppedWithoutALink) {
  auto socket = LinkSocket::Listen(path, &error);
  ASSERT_TRUE(socket);
  // One byte over the limit is enough for a refusal.
  EXPECT_EQ(LinkSocket::Send(path, std::string(LinkSocket::kMaxLinkBytes + 1, 'a'), 100ms, &error),
            LinkSocket::HandOver::Failed);
  EXPECT_EQ(LinkSocket::Send(path, "two\nlines", 100ms, &error), LinkSocket::HandOver::Failed);
  // A raw peer that writes too much without a line end, and one that says nothing.
  auto raw = [&] {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  };
  // Both connects succeed before any poll runs, because the kernel queues connections for a
  // listening socket.
  int flood = raw(), quiet = raw();
  std::string junk(LinkSocket::kMaxLinkBytes + 10, 'z');
  // MSG_NOSIGNAL turns a connection closed by the other end into an error return instead of a
  // SIGPIPE that would end the test process.
  ASSERT_GT(::send(flood, junk.data(), junk.size(), MSG_NOSIGNAL), 0);
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(socket->Poll().empty());
    std::this_thread::sleep_for(1ms);
  }
  // The good link still gets through beside them.
  auto sent = std::async(std::launch::async, [&] {
    std::string why;
    return LinkSocket::Send(path, "discduel://join?us=A1", 2s, &why);
  });
  EXPECT_EQ(PollFor(*socket), (std::vector<std::string>{"discduel://join?us=A1"}));
  EXPECT_EQ(sent.get(), LinkSocket::HandOver::Delivered);
  ::close(flood);
  ::close(quiet);
}

TEST_F(LinkSocketTest, ALinkThatArrivesBeforeTheGameListensWaitsForIt) {
  Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  auto& links = LocalDeepLinks::Install(engine, "", LinkSocket::Listen(path, &error));
  auto sent = std::async(std::launch::async, [&] {
    std::string why;
    return LinkSocket::Send(path, "discduel://join?eu=Early", 2s, &why);
  });
  // Frames while the game is still starting: nobody listens yet.
  for (int i = 0; i < 200 && sent.wait_for(1ms) != std::future_status::ready; ++i) engine.Frame(1.0f / 60);
  // Nobody has subscribed yet, so Delivered means that the game took the link, not that a listener
  // heard it.
  EXPECT_EQ(sent.get(), LinkSocket::HandOver::Delivered);
  std::vector<std::string> heard;
  links.onDeepLinkActivated.Subscribe([&](const std::string& url) { heard.push_back(url); });
  // One frame after subscribing must be enough for the held link to arrive, and it must arrive
  // once.
  engine.Frame(1.0f / 60);
  EXPECT_EQ(heard, (std::vector<std::string>{"discduel://join?eu=Early"}));
}

}  // namespace
}  // namespace dd
