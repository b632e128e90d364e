#include "platform/net/ServiceLocator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <enet/enet.h>
#include <gtest/gtest.h>

#include "online/RoomServiceSetup.h"
#include "platform/engine/Engine.h"
#include "platform/net/ServiceDirectory.h"
#include "server/RoomServer.h"

namespace dd::net {
namespace {

// A UDP port nobody uses right now, so parallel test runs never share a service.
uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// An in-process server on its own thread, for probes that block.
struct ThreadedServer {
    explicit ThreadedServer(std::string region) {
        server::ServerOptions o;
        o.region = std::move(region);
        server = std::make_unique<server::RoomServer>(o);
        std::string error;
        EXPECT_TRUE(server->Start(error)) << error;
        thread = std::thread([this] {
            while (!stop) server->Step(1);
        });
    }
    ~ThreadedServer() {
        stop = true;
        thread.join();
    }
    Endpoint endpoint() const { return {"127.0.0.1", server->port()}; }
    std::unique_ptr<server::RoomServer> server;
    std::atomic<bool> stop{false};
    std::thread thread;
};

}  // namespace

// Named outside the anonymous namespace so the setup test below can use it.
struct EuServer : ThreadedServer {
    EuServer() : ThreadedServer("eu") {}
};
namespace {

// A game that quits while it looks for a service stops the search: the probes and the
// wait for a started server end at once instead of at their timeouts.
TEST(ServiceLocatorTest, ASearchEndsAtOnceWhenStopped) {
    const Endpoint silent{"127.0.0.1", FreeUdpPort()};
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_FALSE(ServiceLocator::ProbeServer(silent, 60000, &stop));
    stopper.join();
    const auto r = ServiceLocator::EnsureLocalServer(silent.port, {.probeTimeoutMs = 60000, .stop = &stop});
    EXPECT_FALSE(r.directory);
    EXPECT_FALSE(r.started);
    // Either wait unstopped would be a minute.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(20));
}

TEST(ServiceLocatorTest, ProbesWithAHandshakeAndPicksTheRegionThatAnswers) {
    ThreadedServer eu("eu");
    const Endpoint silent{"127.0.0.1", FreeUdpPort()};
    const auto probes = ServiceLocator::ProbeAll({silent, eu.endpoint()}, 500);
    EXPECT_FALSE(probes[0]);
    ASSERT_TRUE(probes[1]);
    EXPECT_EQ(probes[1]->region, "eu");

    RegionTable table;
    table.regions = {{"us", silent}, {"eu", eu.endpoint()}};
    const auto r = ServiceLocator::ResolveServer(std::nullopt, table, {.probeTimeoutMs = 500});
    ASSERT_TRUE(r.directory) << r.error;
    EXPECT_EQ(r.directory->defaultEndpoint, eu.endpoint());
    EXPECT_EQ(r.directory->defaultRegion, "eu");
    EXPECT_EQ(r.directory->EndpointFor("us"), silent);

    // --server wins over the table; a bad one is a usage error.
    const auto flagged = ServiceLocator::ResolveServer(eu.endpoint().ToString(), RegionTable{}, {});
    ASSERT_TRUE(flagged.directory);
    EXPECT_EQ(flagged.directory->defaultRegion, "eu");
    const auto bad = ServiceLocator::ResolveServer(std::string("nohost"), RegionTable{}, {});
    EXPECT_FALSE(bad.directory);
    EXPECT_NE(bad.error.find("HOST:PORT"), std::string::npos);
}

TEST(ServiceLocatorTest, StartsTheLocalServiceOnceAndFindsItAfterwards) {
    const uint16_t port = FreeUdpPort();
    ServiceLocator::Options o;
    o.serverCandidates = {DD_SERVER_EXE};
    o.idleExitSeconds = 2;  // it leaves by itself once the test is done with it
    o.probeTimeoutMs = 300;
    const auto first = ServiceLocator::EnsureLocalServer(port, o);
    ASSERT_TRUE(first.directory) << first.error;
    EXPECT_TRUE(first.started);
    EXPECT_EQ(first.directory->defaultRegion, "local");
    EXPECT_EQ(first.directory->defaultEndpoint, (Endpoint{"127.0.0.1", port}));

    const auto second = ServiceLocator::EnsureLocalServer(port, o);
    ASSERT_TRUE(second.directory) << second.error;
    EXPECT_FALSE(second.started);
}

TEST(ServiceLocatorTest, ReportsWhatGoesWrongWhenNoServiceCanBeStarted) {
    std::string error;
    EXPECT_FALSE(ServiceLocator::StartServer("/nonexistent/discduel-server", 1, 1, &error));
    EXPECT_NE(error.find("not an executable"), std::string::npos);

    // A program that runs but never answers.
    ServiceLocator::Options o;
    o.serverCandidates = {"/bin/true"};
    o.probeTimeoutMs = 100;
    o.startTimeoutMs = 300;
    const auto r = ServiceLocator::EnsureLocalServer(FreeUdpPort(), o);
    EXPECT_FALSE(r.directory);
    EXPECT_NE(r.error.find("nothing answered"), std::string::npos) << r.error;
    EXPECT_EQ(ServiceLocator::FindServerExecutable({DD_SERVER_EXE}), DD_SERVER_EXE);
}

}  // namespace
}  // namespace dd::net

namespace dd {
namespace {

TEST(RoomServiceSetupTest, InstallsTheNamedServiceOrRefusesABadFlag) {
    net::EuServer server;
    Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
    std::string error;
    EXPECT_FALSE(RoomServiceSetup::Install(engine, std::string("host:99999"), "/nonexistent.json", &error));
    EXPECT_NE(error.find("port"), std::string::npos);
    EXPECT_EQ(engine.services().Get<net::ServiceDirectory>(), nullptr);

    // A missing region table is no reason to fail: its defaults serve.
    ASSERT_TRUE(RoomServiceSetup::Install(engine, server.endpoint().ToString(), "/nonexistent.json", &error));
    const auto* directory = engine.services().Get<net::ServiceDirectory>();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->defaultEndpoint, server.endpoint());
    EXPECT_EQ(directory->defaultRegion, "eu");
}

}  // namespace
}  // namespace dd
