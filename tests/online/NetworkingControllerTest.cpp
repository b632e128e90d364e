/*
 * Whole game instances talk to room services inside the test process, and the checks read what
 * each controller reported back. A test makes players through the fixture, starts a search, an
 * invitation or a join, then steps frames until a recorded callback or a client state shows the
 * outcome. No engine or service runs between frames, so an expectation right after a call tests
 * what the call does by itself, while one after a wait tests what came through the service.
 * MatchReadyTest keeps its room one player short, so that a test can send the start message
 * itself.
 */
#include "online/NetworkingController.h"

#include "online/OnlineFixture.h"

namespace dd::test {
namespace {

using Profile = NetworkingController::Profile;

TEST_F(OnlineFixture, RandomSearchPairsSameTypeAndVersionOnly) {
    Player& a = AddPlayer();
    // Has to be in a room before anyone else searches: that makes it the master, whose level 5
    // later wins over b's 8.
    a.Search(3, 5);
    ASSERT_TRUE(FrameUntil([&] { return a.InRoom(); }));
    EXPECT_TRUE(a.controller->isMasterClient());

    Player& otherType = AddPlayer();
    otherType.Search(4, 1);
    Player& otherVersion = AddPlayer("2.0");
    otherVersion.Search(3, 1);
    ASSERT_TRUE(FrameUntil([&] { return otherType.InRoom() && otherVersion.InRoom(); }));
    // Neither met the waiting player: each opened a room of its own.
    EXPECT_TRUE(otherType.controller->isMasterClient());
    EXPECT_TRUE(otherVersion.controller->isMasterClient());
    EXPECT_EQ(a.controller->client().Room()->players.size(), 1u);

    Player& b = AddPlayer();
    b.Search(3, 8, Profile{{"rank", 12}, {"skin", 3}});
    ASSERT_TRUE(FrameUntil([&] { return a.matchReady.size() == 1 && b.matchReady.size() == 1; }));
    // Both play the master's level.
    EXPECT_EQ(a.matchReady[0], 5);
    EXPECT_EQ(b.matchReady[0], 5);
    EXPECT_FALSE(a.controller->client().Room()->open);
    EXPECT_EQ(a.controller->GetOpponetProfile(), (Profile{{"rank", 12}, {"skin", 3}}));
    EXPECT_TRUE(otherType.matchReady.empty());
    EXPECT_TRUE(otherVersion.matchReady.empty());
    // Waiting alone is not a failure: the two unmatched players have heard neither ready nor fail.
    EXPECT_EQ(a.matchFail + b.matchFail + otherType.matchFail + otherVersion.matchFail, 0);
}

TEST_F(OnlineFixture, PrivateRoomIsFoundThroughItsInvitation) {
    Player& host = AddPlayer();
    Player& guest = AddPlayer();
    std::string invitation;
    // This form of Init opens a private room. Its first argument is the level, which the guest
    // later receives as 6, and the invitation arrives through the callback some frames later,
    // hence the wait for it.
    host.controller->Init(
        6, [&](const std::string& text) { invitation = text; }, host.MatchReady(), host.MatchFail(), {},
        Profile{{"rank", 1}, {"skin", 0}});
    ASSERT_TRUE(FrameUntil([&] { return !invitation.empty(); }));
    // rfind from position 0 is a starts-with test: the region comes first in the text, then an
    // equals sign and the room.
    ASSERT_EQ(invitation.rfind("local=", 0), 0u) << invitation;
    EXPECT_FALSE(host.controller->client().Room()->visible);

    // Invisible: a random search of any type never lands in it.
    Player& stranger = AddPlayer();
    stranger.Search(0, 0);
    ASSERT_TRUE(FrameUntil([&] { return stranger.InRoom(); }));
    EXPECT_NE(stranger.controller->client().Room()->name, host.controller->client().Room()->name);

    guest.controller->Join(invitation, guest.MatchReady(), guest.MatchFail(), {}, Profile{{"rank", 7}, {"skin", 5}});
    // Read before another frame runs, so Join itself has to set this state.
    EXPECT_EQ(guest.controller->state, NetworkingController::State::Joining);
    ASSERT_TRUE(FrameUntil([&] { return host.matchReady.size() == 1 && guest.matchReady.size() == 1; }));
    EXPECT_EQ(guest.matchReady[0], 6);
    EXPECT_EQ(guest.controller->GetOpponetProfile(), (Profile{{"rank", 1}, {"skin", 0}}));

    // A room that is full, or was never there, fails the join.
    Player& late = AddPlayer();
    // Host and guest fill the room, so even a well-formed invitation fails. Unlike malformed text,
    // this is only known after asking the service, so the failures are waited for.
    late.controller->Join(invitation, late.MatchReady(), late.MatchFail());
    Player& lost = AddPlayer();
    lost.controller->Join("local=NoSuchRoom123", lost.MatchReady(), lost.MatchFail());
    ASSERT_TRUE(FrameUntil([&] { return late.matchFail == 1 && lost.matchFail == 1; }));
    EXPECT_TRUE(late.matchReady.empty());
}

TEST_F(OnlineFixture, MalformedInvitationsFailAtOnceWithoutTheNetwork) {
    Player& p = AddPlayer();
    const std::string tooLong = "local=" + std::string(200, 'a');
    // Covers a missing, doubled or misplaced separator, an empty half, unaccepted characters and
    // excess length. The last entry, mars=abc, has a valid shape and fails because the directory
    // does not list that region.
    for (const std::string& text : {std::string("abc"), std::string("a=b=c"), std::string("=abc"), std::string("local="),
             std::string(""), std::string("="), std::string("lo cal=abc"), std::string("local=ab!c"),
             std::string("local=abc\n"), std::string("local=abc/*"), tooLong, std::string("mars=abc")}) {
        // The counter adds up over calls, so each text starts again from zero.
        p.matchFail = 0;
        p.controller->Join(text, p.MatchReady(), p.MatchFail());
        // No frame has run since Join, so the failure callback must come from inside the call. The
        // client still being Disconnected shows that no connection was even begun.
        EXPECT_EQ(p.matchFail, 1) << text;
        EXPECT_EQ(p.controller->client().state(), net::RoomClient::State::Disconnected) << text;
    }
    EXPECT_EQ(NetworkingController::InvitationRegion("  eu/*  "), "eu");
    // Parsing only splits the text: "eu" is accepted here although this directory does not list
    // it. Whether a region is known is decided later, in Join.
    EXPECT_EQ(NetworkingController::ParseInvitation("eu=abc"), std::make_pair(std::string("eu"), std::string("abc")));
    // The region is matched exactly: "loc" is not "local".
    p.matchFail = 0;
    p.controller->Join("loc=abc", p.MatchReady(), p.MatchFail());
    EXPECT_EQ(p.matchFail, 1);
}

TEST_F(OnlineFixture, CommandsCarryTheServerStampAndReachTheSenderThroughAll) {
    auto [a, b] = Pair();
    a->controller->SendToAll(10, 20);
    b->controller->SendToOthers(11, 21);
    b->controller->SendDataToOthers(3, std::vector<uint8_t>(300, 7));
    // The counts follow from the targets: a hears its own 10 and b's 11, b hears only the 10, and
    // the data b sent to the others reaches a alone.
    ASSERT_TRUE(FrameUntil([&] { return a->commands.size() == 2 && b->commands.size() == 1 && a->data.size() == 1; }));
    const Player::Command fromA{10, 20, a->actor()};
    EXPECT_EQ(a->commands[0], fromA);  // its own decision, back through the server
    EXPECT_EQ(b->commands[0], fromA);
    EXPECT_EQ(a->commands[1], (Player::Command{11, 21, b->actor()}));
    EXPECT_EQ(a->data[0].size, 300u);
    EXPECT_EQ(a->data[0].sender, b->actor());
    EXPECT_TRUE(b->data.empty());
}

TEST_F(OnlineFixture, MasterLeavingIsToldAndTheOtherBecomesMaster) {
    auto [a, b] = Pair();
    a->controller->Quit();
    // Already counted before any frame: onQuitted fires within Quit, whereas b has to learn of the
    // departure through the service.
    EXPECT_EQ(a->quitted, 1);
    ASSERT_TRUE(FrameUntil([&] { return b->playerLeft == 1; }));
    EXPECT_TRUE(b->controller->isMasterClient());
    EXPECT_FALSE(a->InRoom());
    // The connection outlives the match; the next search reuses it.
    EXPECT_TRUE(a->controller->client().IsConnected());
    // Once a match has begun, a departure is reported as playerLeft, not as a failed match.
    EXPECT_EQ(a->matchFail + b->matchFail, 0);
}

TEST_F(OnlineFixture, LostServiceFailsOnlyASearchThatHasNotBegun) {
    auto [a, b] = Pair();
    Player& waiting = AddPlayer();
    // Type 9 differs from the type 1 that Pair uses, so this player stays alone and its search
    // stays unfinished.
    waiting.Search(9, 0);
    ASSERT_TRUE(FrameUntil([&] { return waiting.InRoom(); }));
    servers_[0]->Shutdown();
    // Leaves a null entry in the list, which Frame() skips, so the players go on running without a
    // service.
    servers_[0].reset();
    ASSERT_TRUE(FrameUntil([&] { return a->disconnected && b->disconnected && waiting.disconnected; }));
    // The pair had its matchReady, so the loss shows only as a disconnect. The waiting player gets
    // the disconnect and a failed match.
    EXPECT_EQ(a->matchFail + b->matchFail, 0);
    EXPECT_EQ(waiting.matchFail, 1);
}

TEST_F(OnlineFixture, FriendWhoseConnectionFailsIsTold) {
    // A guest whose service never answers hears of it, not just silence.
    net::ServiceDirectory nowhere{{"127.0.0.1", 1}, "local", {}};
    Player& guest = AddPlayer("1.0", &nowhere);
    // Shortened so that the connection attempt gives up well within the 3 seconds waited below.
    guest.controller->connectTimeoutMs = 400;
    guest.controller->Join("local=abc", guest.MatchReady(), guest.MatchFail());
    ASSERT_TRUE(FrameUntil([&] { return guest.matchFail == 1; }, 3.0));
    EXPECT_EQ(guest.disconnected, 1);
}

// MatchReady by hand in a room of three, where the master's own one never comes.
class MatchReadyTest : public OnlineFixture {
protected:
    void SetUp() override {
        // The base goes first: it creates the service and the directory that AddPlayer needs.
        OnlineFixture::SetUp();
        master = &AddPlayer();
        guest = &AddPlayer();
        for (Player* p : {master, guest}) {
            p->controller->maxPlayers = 3;
            // This predicate alone would let -1 through, as it only checks the upper end. The test
            // with bad levels therefore also shows that the controller turns down negative levels
            // itself.
            p->controller->isLevelValid = [](int32_t level) { return level < 10; };
        }
        std::string invitation;
        master->controller->Init(
            1, [&](const std::string& t) { invitation = t; }, master->MatchReady(), master->MatchFail());
        ASSERT_TRUE(FrameUntil([&] { return !invitation.empty(); }));
        guest->controller->Join(invitation, guest->MatchReady(), guest->MatchFail());
        // Two of three places are taken, so both are in the room but it is not complete, and any
        // matchReady seen later stems from SendMatchReady.
        ASSERT_TRUE(FrameUntil([&] { return master->controller->client().Room()->players.size() == 2; }));
    }
    // Calls the remote method directly, as any client in the room could. The level is 64 bits wide
    // so that values beyond int32_t can be sent, and the target All brings the message back to the
    // sender too.
    void SendMatchReady(Player& from, int64_t level) {
        from.controller->client().Call(NetworkingController::kViewId, "MatchReady", net::CallTarget::All,
            {net::NetValue(level)});
        // Several tests check that nothing happened, which leaves no condition to wait for, so a
        // fixed time is given for delivery.
        FrameFor(0.15);
    }
    Player* master = nullptr;
    Player* guest = nullptr;
};

TEST_F(MatchReadyTest, AcceptedOnceFromTheMaster) {
    SendMatchReady(*master, 4);
    SendMatchReady(*master, 5);
    // The 5 sent afterwards is dropped without a failure: the first accepted level stands.
    EXPECT_EQ(guest->matchReady, std::vector<int32_t>{4});
    EXPECT_EQ(master->matchReady, std::vector<int32_t>{4});
    EXPECT_EQ(guest->matchFail + master->matchFail, 0);
}

TEST_F(MatchReadyTest, FromANonMasterFails) {
    SendMatchReady(*guest, 4);
    EXPECT_TRUE(guest->matchReady.empty());
    EXPECT_TRUE(master->matchReady.empty());
    EXPECT_EQ(guest->matchFail, 1);
    // The master fails as well: the message goes to everyone in the room, and each receiver judges
    // the sender for itself.
    EXPECT_EQ(master->matchFail, 1);
}

TEST_F(MatchReadyTest, WithAnUnknownLevelFails) {
    // 10 is the first level the predicate rejects and -1 lies below the range. 1 << 40 would
    // become 0, a valid level, if cut down to 32 bits, so the range has to be checked before
    // narrowing.
    for (int64_t bad : {int64_t{10}, int64_t{-1}, int64_t{1} << 40}) {
        guest->matchFail = 0;
        // The handler is given anew for each value, so that no round relies on it still being set
        // after the failure before.
        guest->controller->onMatchFail = guest->MatchFail();
        SendMatchReady(*master, bad);
        EXPECT_EQ(guest->matchFail, 1) << bad;
    }
    EXPECT_TRUE(guest->matchReady.empty());
}

TEST_F(MatchReadyTest, IgnoredAfterQuit) {
    guest->controller->Quit();
    SendMatchReady(*master, 4);
    EXPECT_TRUE(guest->matchReady.empty());
    // After Quit neither outcome is reported any more; onQuitted is the last word.
    EXPECT_EQ(guest->matchFail, 0);
    EXPECT_EQ(guest->quitted, 1);
}

TEST_F(OnlineFixture, OverSizeMessageIsRefusedAndTheClientStays) {
    // Replaces the default service by one with a smaller limit. directory_ must be pointed at the
    // new one before Pair(), because AddPlayer reads it when creating each player.
    servers_.clear();
    auto options = Options();
    options.maxMessageBytes = 64 * 1024;
    directory_ = &AddServer(options);
    auto [a, b] = Pair();
    std::vector<net::RefuseCode> refused;
    a->controller->client().callbacks().onRefused = [&](net::MessageType, net::RefuseCode code, const std::string&) {
        refused.push_back(code);
    };
    // 102400 bytes exceed the limit of 65536 and are refused. The 1000 bytes sent after them fit,
    // and must arrive even though the message before was refused.
    a->controller->SendDataToOthers(1, std::vector<uint8_t>(100 * 1024, 1));
    a->controller->SendDataToOthers(2, std::vector<uint8_t>(1000, 1));
    ASSERT_TRUE(FrameUntil([&] { return b->data.size() == 1 && !refused.empty(); }));
    EXPECT_EQ(b->data[0].metadata, 2);
    EXPECT_EQ(refused[0], net::RefuseCode::TooLarge);
    EXPECT_TRUE(a->controller->client().IsConnected());
    EXPECT_TRUE(a->InRoom());
}

TEST_F(OnlineFixture, AvatarsAreShrunkOnTheWayAndBadOnesArriveAsNothing) {
    auto [a, b] = Pair();
    // Twice as wide as high, so the height check below shows that shrinking keeps the proportions.
    Texture picture(512, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) picture.SetPixel(x, y, {uint8_t(x / 2), uint8_t(y), 100, 255});
    a->controller->SendAvatar(picture);
    // Goes round SendAvatar to deliver bytes that are no picture. The receiver's callback still
    // runs, with an empty optional, so a bad avatar is reported rather than passed over.
    a->controller->client().Call(NetworkingController::kViewId, "ReceiveAvatar", net::CallTarget::Others,
        {net::NetValue(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0x00, 0x13})});
    ASSERT_TRUE(FrameUntil([&] { return b->avatars.size() == 2; }));
    ASSERT_TRUE(b->avatars[0]);
    EXPECT_EQ(b->avatars[0]->width(), NetworkingController::kAvatarSize);
    EXPECT_EQ(b->avatars[0]->height(), NetworkingController::kAvatarSize / 2);
    EXPECT_FALSE(b->avatars[1]);
    EXPECT_TRUE(a->avatars.empty());
}

TEST_F(OnlineFixture, JoiningARoomInAnotherRegionSwitchesService) {
    auto& us = AddServer(Options("us"));
    // Uses the second service's own directory, so the invitation it produces names "us".
    Player& host = AddPlayer("1.0", &us);
    std::string invitation;
    host.controller->Init(2, [&](const std::string& t) { invitation = t; }, host.MatchReady(), host.MatchFail());
    ASSERT_TRUE(FrameUntil([&] { return !invitation.empty(); }));
    ASSERT_EQ(invitation.rfind("us=", 0), 0u);

    // The guest sits connected in its own region first.
    directory_->regions.push_back({"us", us.defaultEndpoint});
    Player& guest = AddPlayer();
    guest.Search(1, 1);
    ASSERT_TRUE(FrameUntil([&] { return guest.InRoom(); }));
    // Quit leaves the room but keeps the connection, so Join finds the client connected to the
    // wrong region and enters Reconnecting instead of Joining.
    guest.controller->Quit();
    guest.controller->Join(invitation, guest.MatchReady(), guest.MatchFail());
    EXPECT_EQ(guest.controller->state, NetworkingController::State::Reconnecting);
    ASSERT_TRUE(FrameUntil([&] { return guest.matchReady.size() == 1; }));
    EXPECT_EQ(guest.matchReady[0], 2);
    EXPECT_EQ(guest.controller->client().RegionText(), "us/*");
    EXPECT_EQ(guest.matchFail, 0);
}

TEST_F(OnlineFixture, SearchesBegunTogetherBeforeAnyFrameStillPair) {
    // Both search before their engines ran a frame, and reach the service in the same
    // step: neither finds a room, so each opens one, and one of them must move over.
    Player& a = *players_.emplace_back(std::make_unique<Player>(*directory_));
    // Both are built by hand because AddPlayer runs a frame, which would start the controller
    // before the search.
    Player& b = *players_.emplace_back(std::make_unique<Player>(*directory_));
    a.Search(2, 7);
    b.Search(2, 7);
    ASSERT_TRUE(FrameUntil([&] { return a.matchReady.size() == 1 && b.matchReady.size() == 1; }));
    EXPECT_EQ(a.controller->client().Room()->name, b.controller->client().Room()->name);
    // Exactly one of the two is master. Which one is left open, and both search with level 7 so
    // that the level check holds either way.
    EXPECT_NE(a.controller->isMasterClient(), b.controller->isMasterClient());
    EXPECT_EQ(a.matchReady[0], 7);
    EXPECT_EQ(a.matchFail + b.matchFail, 0);
    // Matched, neither leaves any more.
    FrameFor(0.2);
    EXPECT_TRUE(a.InRoom() && b.InRoom());
    EXPECT_EQ(a.controller->client().Room()->players.size(), 2u);
    EXPECT_EQ(a.playerLeft + b.playerLeft, 0);
}

}  // namespace
}  // namespace dd::test
