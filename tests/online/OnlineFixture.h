/*
 * Runs game instances and room services together in one thread over the loopback address. A Player
 * owns an engine with one networking controller and writes down each callback it receives;
 * OnlineFixture owns the services, the directories leading to them and the players, and steps them
 * all in Frame(). Tests act on the controllers, wait with FrameUntil and then compare the records.
 * A service must exist before a player is added, which SetUp takes care of.
 */
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "online/NetworkingController.h"
#include "platform/engine/Engine.h"
#include "platform/net/ServiceDirectory.h"
#include "server/RoomServer.h"

namespace dd::test {

// One game instance with its networking controller and a record of what it heard.
struct Player {
    // The engine keeps a pointer to the directory, so the directory has to outlive the player. The
    // handlers below capture this, so a Player must stay at its address; the fixture holds it by
    // unique_ptr.
    explicit Player(const net::ServiceDirectory& directory, std::string version = "1.0")
        : engine(Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) { log.push_back(l); }}) {
        engine.services().Provide<net::ServiceDirectory>(const_cast<net::ServiceDirectory*>(&directory));
        controller = &engine.CreateGameObject("Networking").AddComponent<NetworkingController>();
        // Set before the first frame starts the controller, since only players of the same version
        // are paired.
        controller->version = std::move(version);
        controller->onCommandReceived.Subscribe(
            [this](int32_t c, int32_t v, uint32_t sender) { commands.push_back({c, v, sender}); });
        controller->onDataReceived.Subscribe(
            [this](int32_t m, const std::vector<uint8_t>& b, uint32_t sender) { data.push_back({m, b.size(), sender}); });
        controller->onPlayerLeft.Subscribe([this] { ++playerLeft; });
        controller->onDisconnected.Subscribe([this] { ++disconnected; });
        controller->onQuitted.Subscribe([this] { ++quitted; });
    }
    std::function<void(int32_t)> MatchReady() {
        return [this](int32_t level) { matchReady.push_back(level); };
    }
    std::function<void()> MatchFail() {
        return [this] { ++matchFail; };
    }
    std::function<void(std::optional<Texture>)> Avatar() {
        // An empty optional is recorded too, so a picture that could not be read still counts as
        // one received.
        return [this](std::optional<Texture> t) { avatars.push_back(std::move(t)); };
    }
    // Random search with this player's callbacks.
    void Search(int32_t type, int32_t level, std::optional<NetworkingController::Profile> profile = {}) {
        controller->Init(type, level, MatchReady(), MatchFail(), Avatar(), profile);
    }
    bool InRoom() const { return controller->client().InRoom(); }
    uint32_t actor() const { return controller->client().LocalActor(); }

    struct Command {
        int32_t command, value;
        uint32_t sender;
        bool operator==(const Command&) const = default;
    };
    struct Data {
        int32_t metadata;
        size_t size;
        uint32_t sender;
    };
    // Declared before the engine, whose log sink writes here: it is thus built before the engine
    // and destroyed after it.
    std::vector<std::string> log;
    Engine engine;
    NetworkingController* controller = nullptr;
    std::vector<int32_t> matchReady;
    int matchFail = 0;
    std::vector<std::optional<Texture>> avatars;
    std::vector<Command> commands;
    std::vector<Data> data;
    int playerLeft = 0, disconnected = 0, quitted = 0;
};

// Game instances and room services in one process, stepped frame by frame.
class OnlineFixture : public ::testing::Test {
protected:
    static server::ServerOptions Options(std::string region = "local") {
        server::ServerOptions o;
        o.region = std::move(region);
        // Kept to one second so that a vanished peer is noticed within the 3 seconds FrameUntil
        // waits by default.
        o.peerTimeoutMs = 1000;
        o.handshakeTimeoutMs = 1000;
        return o;
    }
    // A service and the directory that leads a game to it.
    net::ServiceDirectory& AddServer(server::ServerOptions options = Options()) {
        auto& s = *servers_.emplace_back(std::make_unique<server::RoomServer>(options));
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one. The same holds in Pair().
        EXPECT_TRUE(s.Start(error)) << error;
        auto& d = *directories_.emplace_back(std::make_unique<net::ServiceDirectory>());
        // The port is asked of the started service, so several can run side by side.
        d.defaultEndpoint = {"127.0.0.1", s.port()};
        d.defaultRegion = options.region;
        return d;
    }
    void SetUp() override { directory_ = &AddServer(); }

    Player& AddPlayer(std::string version = "1.0", net::ServiceDirectory* directory = nullptr) {
        // Each player is allocated on its own, so references handed out earlier survive growth of
        // the list.
        auto& p = *players_.emplace_back(std::make_unique<Player>(directory ? *directory : *directory_, std::move(version)));
        p.engine.Frame(1.0f / 60);  // starts the controller
        return p;
    }

    void Frame() {
        // Services step before and after the engines: first to handle what has arrived, then to
        // take up what the engines just sent. A test may have reset an entry, hence the null
        // check.
        for (auto& s : servers_)
            if (s) s->Step(0);
        for (auto& p : players_) p->engine.Frame(1.0f / 60);
        for (auto& s : servers_)
            if (s) s->Step(0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    bool FrameUntil(const std::function<bool()>& done, double seconds = 3.0) {
        // The limit is wall-clock time, while each frame advances the engines by 1/60 second. The
        // condition is tested after a frame, so one that already holds still costs a frame.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    void FrameFor(double seconds) { FrameUntil([] { return false; }, seconds); }

    // Two players in one complete random room, the first its master.
    std::pair<Player*, Player*> Pair(int32_t type = 1, int32_t masterLevel = 3) {
        Player& a = AddPlayer();
        Player& b = AddPlayer();
        a.Search(type, masterLevel, NetworkingController::Profile{{"rank", 4}, {"skin", 2}});
        // The first player must be in its room before the second searches, or it would not be
        // certain to be master.
        EXPECT_TRUE(FrameUntil([&] { return a.InRoom(); }));
        // The level differs from the master's, 4 against 3 by default, so a test can tell whose
        // level was used.
        b.Search(type, masterLevel + 1, NetworkingController::Profile{{"rank", 9}, {"skin", 6}});
        EXPECT_TRUE(FrameUntil([&] { return a.matchReady.size() == 1 && b.matchReady.size() == 1; }));
        return {&a, &b};
    }

    std::vector<std::unique_ptr<server::RoomServer>> servers_;
    std::vector<std::unique_ptr<net::ServiceDirectory>> directories_;
    // Last of the three lists and so destroyed first, while the directories the engines point to
    // still exist.
    std::vector<std::unique_ptr<Player>> players_;
    net::ServiceDirectory* directory_ = nullptr;
};

}  // namespace dd::test
