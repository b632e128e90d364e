// Two real games meet through their menus: the room service and two headless games,
// each over a data folder of its own, the bot playing each person's side while a script
// presses the buttons a person would. Their frames keep to the wall clock, as the
// service's timers do. What both print and what both keep must be what the rules give,
// also when a game is killed right after its stake or its result.
//
// The matches are made short by the designer's own values in a copy of the assets: one
// checker a side, a bot that aims true and thinks briefly, and a level fixed per kind of
// match (one streamed, one replayed), so a match is decided in a shot or a few.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/GameProcess.h"
#include "online/OnlineMatchContext.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/storage/TempDir.h"
#include "progression/GameData.h"
#include "shell/GameResources.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::GameProcess;
using Seconds = std::chrono::seconds;

constexpr int kPurse = 500;
constexpr int kBoosters = 3;
// The first game's player stands higher (rank 3 of the shipped table, the other rank
// 1) and wears a skin of their own, so each side shows what the other really has.
constexpr int kHostExperience = 140;
constexpr int kHostSkin = 2;
// The levels the quick assets play: a streamed one and a replayed one.
constexpr int kStreamed = 4;
constexpr int kReplayed = 3;
// The service notices a vanished game after this long.
constexpr int kVanishMs = 1500;
// Longer than any of these matches; the games are stopped once they have their result.
const std::string kMoneyMatch = "press Multiplayer; press Money Match; press Play; wait 90";
const std::string kBonusMatch = "press Multiplayer; press Bonus Match; press Play; wait 90";
const std::string kTournamentMatch = "press Multiplayer; press Tournament; press Play; wait 90";
const std::string kInvite = "press Multiplayer; press Invite a Friend; wait 90";
const std::string kIdle = "wait 90";

// The sum of the counts of the rewards of one type ("Money", "Star", "Booster").
int CountOf(const json& rewards, const std::string& type) {
  int sum = 0;
  for (const json& r : rewards)
    if (r["type"] == type) sum += r["count"].get<int>();
  return sum;
}

std::vector<json> Events(const GameProcess& game, const std::string& event) {
  std::vector<json> found;
  for (const std::string& line : game.lines()) {
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.value("event", "") == event) found.push_back(std::move(j));
  }
  return found;
}

// The last texts the game's player panel showed.
std::vector<std::string> PanelTexts(const GameProcess& game) {
  std::vector<std::string> texts;
  for (const json& shown : Events(game, "screen"))
    if (shown["screen"] == "PlayerPanel") texts = shown["texts"].get<std::vector<std::string>>();
  return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The player of one game as stored before it starts.
struct StartingPlayer {
  int experience = 0;
  int skin = 0;
  // Won through the tournament's stages up to its final.
  bool atTheFinal = false;
};

// One side of a finished meeting.
struct Side {
  std::string name;
  json start, result;
  std::vector<json> stakes, brackets;
  GameData stored;
  bool won() const { return result["won"].get<bool>(); }
};

class MultiplayerDuo : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", dir.Sub("run").c_str(), 1);
    fs::create_directories(dir.Sub("run"));
    fs::permissions(dir.Sub("run"), fs::perms::owner_all);
    MakeQuickAssets();
    server_ =
        std::make_unique<GameProcess>(DD_SERVER_EXE,
                                      std::vector<std::string>{"--listen", "127.0.0.1:0", "--region", "eu", "--workers",
                                                               "0", "--peer-timeout-ms", std::to_string(kVanishMs)},
                                      dir.Sub("server.log"));
    const auto listening = server_->WaitFor({"\"listening\""}, Seconds(10));
    ASSERT_TRUE(listening) << "the room service did not start";
    address_ = "127.0.0.1:" + std::to_string(json::parse(*listening)["port"].get<int>());
  }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

  // The shipped assets with quick matches.
  void MakeQuickAssets() {
    const fs::path assets = dir.Sub("assets");
    fs::copy(DD_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    settings_ = Read(assets / "settings.json");
    json& online = settings_["multiplayer"];
    for (json& count : online["checkers"]) count = 1;
    online["startDelay"] = 0.5;
    for (json& room : online["rooms"]) room["levels"] = {kStreamed};
    online["bonus"]["levels"] = {{"min", kReplayed}, {"max", kReplayed}};
    online["invite"]["levels"] = {kReplayed};
    for (json& stage : settings_["tournament"]["stages"]) stage["levels"] = {kStreamed};
    std::ofstream(assets / "settings.json", std::ios::trunc) << settings_.dump(2);
    json design = Read(assets / "multiplayer.json");
    json& bot = design["bots"][0];  // the one that plays the person's side
    bot["calculateDelay"] = {{"min", 0.2}, {"max", 0.3}};
    bot["accuracy"] = {
        {"angle", {{"min", 0}, {"max", 0}}}, {"option", {{"min", 1}, {"max", 1}}}, {"force", {{"min", 1}, {"max", 1}}}};
    std::ofstream(assets / "multiplayer.json", std::ios::trunc) << design.dump(2);
    setenv("DISCDUEL_ASSETS", assets.c_str(), 1);
  }
  static json Read(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
  }

  void Store(const std::string& name, const StartingPlayer& player = {}) {
    GameData data;
    data.version = "1";
    data.player.money = kPurse;
    data.player.boosters = {{0, kBoosters}};
    data.player.experience = player.experience;
    data.player.skin = player.skin;
    if (player.skin != 0) data.player.unlockedSkins = {player.skin};
    if (player.atTheFinal) {
      // Participant 5 of eight, through the quarter- and semi-final.
      data.tournament.player = 5;
      data.tournament.stages = {{{0, 1, 2, 3, 4, 5, 6, 7}}, {{1, 2, 5, 7}}, {{2, 5}}};
    }
    auto prefs = SqlitePreferences::Open(dir.Sub(name));
    prefs->SetString(GameResources::DATA_KEY, data.Save());
    prefs->Flush();
  }
  GameData Stored(const std::string& name) {
    auto prefs = SqlitePreferences::Open(dir.Sub(name));
    return GameData::Load(prefs->GetString(GameResources::DATA_KEY, "{}"));
  }
  std::string Log(const std::string& name) const {
    std::ifstream in(dir.Sub(name + ".log"));
    return name + "'s log:\n" + std::string((std::istreambuf_iterator<char>(in)), {});
  }

  // A game against the test's service, the bot on the person's side, `script` pressed.
  std::unique_ptr<GameProcess> Launch(const std::string& name, const std::string& script,
                                      std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--speed",     "real",     "--seed", std::to_string(++seed_),
                                  "--data-dir", dir.Sub(name), "--server", address_, "--autopilot",
                                  "bot",        "--ui",        script};
    args.insert(args.end(), more.begin(), more.end());
    return std::make_unique<GameProcess>(DD_GAME_EXE, std::move(args), dir.Sub(name + ".log"));
  }
  // The same data folder opened again, offline, for a moment.
  std::unique_ptr<GameProcess> Restart(const std::string& name) {
    auto game = std::make_unique<GameProcess>(
        DD_GAME_EXE,
        std::vector<std::string>{"--headless", "--frames", "600", "--data-dir", dir.Sub(name), "--ui", "wait 0.5"},
        dir.Sub(name + "-again.log"));
    EXPECT_EQ(game->Exit(Seconds(30)), 0) << Log(name + "-again");
    return game;
  }

  // Both games' results, then a normal quit of each (which saves as it goes).
  std::vector<Side> Finish(const std::vector<std::pair<std::string, GameProcess*>>& games) {
    std::vector<Side> sides;
    for (const auto& [name, game] : games) {
      const auto result = game->WaitFor({"\"event\":\"result\""}, Seconds(60));
      EXPECT_TRUE(result) << name << " has no result\n" << Log(name);
    }
    for (const auto& [name, game] : games) game->Signal(SIGTERM);
    for (const auto& [name, game] : games) {
      EXPECT_EQ(game->Exit(Seconds(10)), 0) << Log(name);
      Side side;
      side.name = name;
      const auto starts = Events(*game, "match_start"), results = Events(*game, "result");
      EXPECT_EQ(starts.size(), 1u) << name;
      EXPECT_EQ(results.size(), 1u) << name << ": exactly one result";
      if (!starts.empty()) side.start = starts.front();
      if (!results.empty()) side.result = results.front();
      side.stakes = Events(*game, "stake");
      side.brackets = Events(*game, "tournament");
      side.stored = Stored(name);
      sides.push_back(std::move(side));
    }
    return sides;
  }

  int Bet() const { return settings_["multiplayer"]["rooms"][0]["bet"]; }
  int Prize() const { return CountOf(settings_["multiplayer"]["rooms"][0]["rewards"], "Money"); }
  int Gain(bool won) const { return settings_["multiplayer"][won ? "winExp" : "lossExp"]; }
  int Stake(const std::string& type) const { return type == "money" ? Bet() : 0; }
  // What a match of that type pays; a tournament pays only for its final.
  json Rewards(const std::string& type, bool won, bool final) const {
    const json& online = settings_["multiplayer"];
    if (type == "money") return won ? online["rooms"][0]["rewards"] : json::array();
    if (type == "bonus") return online["bonus"][won ? "winRewards" : "lossRewards"];
    if (type == "tournament" && won && final) return settings_["tournament"]["rewards"];
    return json::array();
  }

  // The stored bracket after a tournament match at the entry or the final.
  void ExpectBracket(const Side& s, bool final) const {
    const int participants = settings_["tournament"]["participants"];
    ASSERT_EQ(s.brackets.size(), 1u);
    const GameData::Tournament& t = s.stored.tournament;
    EXPECT_EQ(s.brackets[0]["stages"], t.stages.size());
    EXPECT_EQ(s.brackets[0]["player"], t.player);
    EXPECT_EQ(s.brackets[0]["complete"], t.completed());
    if (final) {
      // The final decides the bracket either way, its winner standing alone at the end.
      ASSERT_TRUE(t.completed());
      EXPECT_EQ(t.stages.back().Contains(t.player), s.won());
      EXPECT_EQ(s.result["prize"], s.won() ? CountOf(settings_["tournament"]["rewards"], "Money") : 0);
    } else if (s.won()) {
      // The entry match won: placed in the drawn bracket, the next stage to play.
      EXPECT_EQ(t.stages.size(), 1u);
      EXPECT_LT(t.player, participants);
      EXPECT_FALSE(t.completed());
    } else {
      // Lost: out, and the bracket decided at once without the player.
      EXPECT_EQ(t.player, participants);
      EXPECT_TRUE(t.completed());
    }
    EXPECT_EQ(t.date.empty(), !t.completed()) << "a decided bracket starts its cooldown";
  }

  test::TempDir dir;
  json settings_;
  std::string address_;
  int seed_ = 0;
  std::unique_ptr<GameProcess> server_;
};

// One kind of match, both games through their buttons.
struct Meeting {
  const char* name;
  MatchType kind;
  std::string type;  // as the machine lines name it
  std::string hostScript;
  // None: the second game comes by the link in the first one's invitation.
  std::optional<std::string> guestScript;
  std::vector<std::string> options;  // for both games
  bool atTheFinal = false;           // both players' brackets
};

const Meeting kMeetings[] = {
    {"Money", MatchType::Money, "money", kMoneyMatch, kMoneyMatch, {}},
    {"FriendByLink", MatchType::Friend, "friend", kInvite, std::nullopt, {"--share", "shared"}},
    {"Bonus", MatchType::Bonus, "bonus", kBonusMatch, kBonusMatch, {"--ads", "finish"}},
    {"TournamentEntry", MatchType::Tournament, "tournament", kTournamentMatch, kTournamentMatch, {}},
    {"TournamentFinal", MatchType::Tournament, "tournament", kTournamentMatch, kTournamentMatch, {}, true},
};

// The test's name says it; the row's bytes would say nothing.
void PrintTo(const Meeting& m, std::ostream* out) { *out << m.name; }

class MultiplayerDuoMeeting : public MultiplayerDuo, public ::testing::WithParamInterface<Meeting> {};

TEST_P(MultiplayerDuoMeeting, BothGamesPlayOneMatchAndKeepWhatTheRulesGiveEach) {
  const Meeting& m = GetParam();
  Store("host", {kHostExperience, kHostSkin, m.atTheFinal});
  Store("guest", {0, 0, m.atTheFinal});
  auto host = Launch("host", m.hostScript, m.options);
  std::vector<std::string> guestOptions = m.options;
  if (!m.guestScript) {
    const auto ready = host->WaitFor({"\"event\":\"room_ready\""}, Seconds(20));
    ASSERT_TRUE(ready) << Log("host");
    const std::string link = "discduel://join?" + json::parse(*ready)["invitation"].get<std::string>();
    // What the friend receives is the share sheet's text, with the link in it.
    const auto shared = host->WaitFor({"\"event\":\"share\""}, Seconds(5));
    ASSERT_TRUE(shared) << Log("host");
    EXPECT_NE(json::parse(*shared)["text"].get<std::string>().find(link), std::string::npos) << *shared;
    guestOptions.insert(guestOptions.end(), {"--link", link});
  }
  auto guest = Launch("guest", m.guestScript.value_or(kIdle), guestOptions);
  const std::vector<Side> sides = Finish({{"host", host.get()}, {"guest", guest.get()}});
  ASSERT_EQ(sides.size(), 2u);
  const Side &a = sides[0], &b = sides[1];
  ASSERT_FALSE(a.start.is_null() || b.start.is_null() || a.result.is_null() || b.result.is_null());

  // One match, seen from its two sides.
  for (const Side* s : {&a, &b}) {
    EXPECT_FALSE(s->start["fake"].get<bool>()) << s->name << " met the other game, not a bot";
    EXPECT_EQ(s->start["type"], m.type) << s->name;
    EXPECT_EQ(s->result["type"], m.type) << s->name;
  }
  EXPECT_EQ(a.start["level"], b.start["level"]);
  EXPECT_EQ(a.start["driver"], b.start["driver"]);
  EXPECT_NE(a.start["side"], b.start["side"]);
  EXPECT_NE(a.won(), b.won()) << "one winner and one loser";
  // Each shows the rank and the skin the other has.
  EXPECT_EQ(a.start["opponent_rank"], b.result["rank_before"]);
  EXPECT_EQ(b.start["opponent_rank"], a.result["rank_before"]);
  EXPECT_NE(a.result["rank_before"], b.result["rank_before"]);
  EXPECT_EQ(a.start["opponent_skin"], 0);
  EXPECT_EQ(b.start["opponent_skin"], kHostSkin);

  for (const Side* s : {&a, &b}) {
    SCOPED_TRACE(s->name + (s->won() ? " (won)" : " (lost)"));
    const bool won = s->won();
    if (m.type == "money") {
      ASSERT_EQ(s->stakes.size(), 1u) << "exactly one stake";
      EXPECT_EQ(s->stakes[0]["bet"], Bet());
      EXPECT_EQ(s->stakes[0]["money"], kPurse - Bet());
    } else {
      EXPECT_TRUE(s->stakes.empty()) << "only a money match stakes";
    }
    const json paid = Rewards(m.type, won, m.atTheFinal);
    const int money = kPurse - Stake(m.type) + CountOf(paid, "Money");
    const int experience = (s == &a ? kHostExperience : 0) + Gain(won);
    EXPECT_EQ(s->result["money"], money);
    EXPECT_EQ(s->result["gain"], Gain(won));
    EXPECT_EQ(s->result["experience"], experience);
    // What the game kept after it quit says the same.
    const GameData::Player& kept = s->stored.player;
    EXPECT_EQ(kept.money, money);
    EXPECT_EQ(kept.experience, experience);
    EXPECT_EQ(kept.stars, CountOf(paid, "Star"));
    ASSERT_NE(kept.GetBooster(0), nullptr);
    EXPECT_EQ(kept.GetBooster(0)->count, kBoosters + CountOf(paid, "Booster"));
    ASSERT_EQ(s->stored.multiplayer.history.size(), 1u);
    EXPECT_EQ(s->stored.multiplayer.history[0].type, static_cast<int32_t>(m.kind));
    EXPECT_EQ(s->stored.multiplayer.history[0].won, won ? 1 : 0);
    if (m.type == "bonus") {
      EXPECT_FALSE(s->stored.multiplayer.bonusDate.empty()) << "the bonus waits out its delay on both sides";
    }
    if (m.type == "tournament") ExpectBracket(*s, m.atTheFinal);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MultiplayerDuoMeeting, ::testing::ValuesIn(kMeetings),
                         [](const ::testing::TestParamInfo<Meeting>& info) { return std::string(info.param.name); });

// One game leaves a money match early; the other plays on to the end.
struct Leaving {
  const char* name;
  std::string leaverScript;
  // The line after which the leaver is killed; none: it leaves through its own menu.
  std::optional<std::string> killedAfter;
};

void PrintTo(const Leaving& l, std::ostream* out) { *out << l.name; }

const Leaving kLeavings[] = {
    {"KilledRightAfterItsStake", kMoneyMatch, "\"event\":\"stake\""},
    {"KilledMidMatch", kMoneyMatch, "\"screen\":\"GameScreen\""},
    // Two searches begun together may each wait out a lonely room before they meet, so
    // the quit waits for the match's menu button rather than a guessed moment; the
    // match is not over before its first shot comes to rest.
    {"QuitFromItsMenu",
     "press Multiplayer; press Money Match; press Play; await MenuButton 30; wait 0.3; back; wait 0.2; press Quit; "
     "wait 90",
     std::nullopt},
};

class MultiplayerDuoLeaving : public MultiplayerDuo, public ::testing::WithParamInterface<Leaving> {};

TEST_P(MultiplayerDuoLeaving, TheLeaverKeepsItsStakeTakenAndTheOtherWinsThePrize) {
  const Leaving& l = GetParam();
  Store("host");
  Store("guest");
  auto host = Launch("host", l.leaverScript);
  auto guest = Launch("guest", kMoneyMatch);
  std::vector<Side> sides;
  if (l.killedAfter) {
    ASSERT_TRUE(host->WaitFor({*l.killedAfter}, Seconds(30))) << Log("host");
    host->Signal(SIGKILL);
    EXPECT_TRUE(host->Exit(Seconds(5)));
    EXPECT_EQ(Stored("host").player.money, kPurse - Bet()) << "the stake was saved as it was taken";
    // The survivor wins within the service's vanish time (and the countdown).
    sides = Finish({{"guest", guest.get()}});
  } else {
    sides = Finish({{"guest", guest.get()}, {"host", host.get()}});
  }
  const Side& survivor = sides.front();
  ASSERT_FALSE(survivor.result.is_null());
  EXPECT_TRUE(survivor.won());
  EXPECT_EQ(survivor.stored.player.money, kPurse - Bet() + Prize());
  EXPECT_EQ(survivor.stored.player.experience, Gain(true));
  const auto ends = Events(*guest, "match_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["state"], "aborted");

  if (!l.killedAfter) {
    // Leaving is losing: the stake stays taken, the loss counts.
    const Side& leaver = sides.back();
    ASSERT_FALSE(leaver.result.is_null());
    EXPECT_FALSE(leaver.won());
    EXPECT_EQ(leaver.stored.player.money, kPurse - Bet());
    EXPECT_EQ(leaver.stored.player.experience, Gain(false));
    EXPECT_EQ(leaver.stored.multiplayer.history.size(), 1u);
    return;
  }
  // Opened again, the killed game neither refunds the stake nor takes it twice.
  auto again = Restart("host");
  EXPECT_TRUE(Events(*again, "stake").empty());
  EXPECT_TRUE(Events(*again, "result").empty());
  EXPECT_TRUE(Has(PanelTexts(*again), std::to_string(kPurse - Bet()))) << "the panel shows the purse after the stake";
  const GameData kept = Stored("host");
  EXPECT_EQ(kept.player.money, kPurse - Bet());
  EXPECT_EQ(kept.player.experience, 0);
  EXPECT_TRUE(kept.multiplayer.history.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, MultiplayerDuoLeaving, ::testing::ValuesIn(kLeavings),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

TEST_F(MultiplayerDuo, GamesKilledRightAfterTheirResultsKeepThePrizeAndTheExperience) {
  Store("host");
  Store("guest");
  std::vector<std::pair<std::string, std::unique_ptr<GameProcess>>> games;
  games.emplace_back("host", Launch("host", kMoneyMatch));
  games.emplace_back("guest", Launch("guest", kMoneyMatch));
  // Each dies as soon as it has said its result, whichever says it first.
  std::vector<std::optional<json>> results(games.size());
  const auto end = std::chrono::steady_clock::now() + Seconds(60);
  for (size_t left = games.size(); left > 0 && std::chrono::steady_clock::now() < end;)
    for (size_t i = 0; i < games.size(); ++i) {
      if (results[i]) continue;
      if (const auto line = games[i].second->WaitFor({"\"event\":\"result\""}, std::chrono::milliseconds(10))) {
        games[i].second->Signal(SIGKILL);
        results[i] = json::parse(*line);
        --left;
      }
    }
  for (size_t i = 0; i < games.size(); ++i) {
    const std::string& name = games[i].first;
    ASSERT_TRUE(results[i]) << name << " has no result\n" << Log(name);
    games[i].second->Exit(Seconds(5));
  }
  ASSERT_NE((*results[0])["won"], (*results[1])["won"]);
  for (size_t i = 0; i < games.size(); ++i) {
    const std::string& name = games[i].first;
    const json& result = *results[i];
    const bool won = result["won"].get<bool>();
    SCOPED_TRACE(name + (won ? " (won)" : " (lost)"));
    EXPECT_EQ(result["money"], kPurse - Bet() + (won ? Prize() : 0));
    auto again = Restart(name);
    EXPECT_TRUE(Events(*again, "stake").empty());
    EXPECT_TRUE(Has(PanelTexts(*again), std::to_string(result["money"].get<int>())));
    const GameData kept = Stored(name);
    EXPECT_EQ(kept.player.money, result["money"]);
    EXPECT_EQ(kept.player.experience, result["experience"]);
    EXPECT_EQ(kept.player.experience, Gain(won));
    EXPECT_EQ(kept.multiplayer.history.size(), 1u);
  }
}

TEST_F(MultiplayerDuo, AFriendWhoseHostCancelledTheShareFindsTheRoomGoneAndNobodyPays) {
  Store("host");
  Store("guest");
  auto host = Launch("host", kInvite, {"--share", "cancel"});
  const auto ready = host->WaitFor({"\"event\":\"room_ready\""}, Seconds(20));
  ASSERT_TRUE(ready) << Log("host");
  ASSERT_TRUE(host->WaitFor({"\"event\":\"search_cancelled\""}, Seconds(10))) << "not shared: the room is left";
  const std::string link = "discduel://join?" + json::parse(*ready)["invitation"].get<std::string>();
  auto guest = Launch("guest", kIdle, {"--link", link});
  EXPECT_TRUE(guest->WaitFor({"\"event\":\"search_failed\"", "\"type\":\"friend\""}, Seconds(20))) << Log("guest");
  EXPECT_TRUE(guest->WaitFor({"\"screen\":\"MessageDialog\"", "no longer available"}, Seconds(5)));
  for (const auto& [name, game] : {std::pair{"host", host.get()}, std::pair{"guest", guest.get()}}) {
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Exit(Seconds(10)), 0) << Log(name);
    EXPECT_TRUE(Events(*game, "match_start").empty()) << name;
    EXPECT_EQ(Stored(name).player.money, kPurse) << name;
  }
}

TEST_F(MultiplayerDuo, TheServiceGoneMidMatchEndsItOnBothSidesWithOneResultEachAndTheStakesTaken) {
  Store("host");
  Store("guest");
  auto host = Launch("host", kMoneyMatch);
  auto guest = Launch("guest", kMoneyMatch);
  for (GameProcess* game : {host.get(), guest.get()})
    ASSERT_TRUE(game->WaitFor({"\"screen\":\"GameScreen\""}, Seconds(30)))
        << Log(game == host.get() ? "host" : "guest");
  server_->Signal(SIGKILL);
  // Each connection times out (a few seconds without a word, noticed at the network's
  // next backed-off resend), then the match ends as lost by whoever's connection dropped.
  const std::vector<Side> sides = Finish({{"host", host.get()}, {"guest", guest.get()}});
  for (const Side& s : sides) {
    SCOPED_TRACE(s.name);
    const auto ends = Events(s.name == "host" ? *host : *guest, "match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["state"], "aborted");
    ASSERT_FALSE(s.result.is_null());
    EXPECT_EQ(s.stakes.size(), 1u);
    EXPECT_FALSE(s.won()) << "each side's own connection dropped";
    const int money = kPurse - Bet();
    EXPECT_EQ(s.result["money"], money);
    EXPECT_EQ(s.stored.player.money, money);
    EXPECT_EQ(s.stored.player.experience, Gain(s.won()));
  }
}

TEST_F(MultiplayerDuo, TwoMoneyMatchesInARowTakeTwoStakesAndPayEachResultOnce) {
  Store("host");
  Store("guest");
  // A match of these assets is over within seconds; the result's Next leads back to the
  // money room, where both press Play again.
  const std::string twice =
      "press Multiplayer; press Money Match; press Play; wait 15; press Next; wait 0.5; press Play; "
      "wait 90";
  auto host = Launch("host", twice);
  auto guest = Launch("guest", twice);
  for (GameProcess* game : {host.get(), guest.get()})
    ASSERT_TRUE(game->WaitFor({"\"event\":\"result\""}, Seconds(30))) << Log(game == host.get() ? "host" : "guest");
  for (GameProcess* game : {host.get(), guest.get()})
    ASSERT_TRUE(game->WaitFor({"\"event\":\"result\""}, Seconds(60))) << Log(game == host.get() ? "host" : "guest");
  for (GameProcess* game : {host.get(), guest.get()}) game->Signal(SIGTERM);
  int wins = 0;
  for (const auto& [name, game] : {std::pair{"host", host.get()}, std::pair{"guest", guest.get()}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(game->Exit(Seconds(10)), 0) << Log(name);
    const auto starts = Events(*game, "match_start"), results = Events(*game, "result");
    ASSERT_EQ(starts.size(), 2u);
    for (const json& start : starts) EXPECT_FALSE(start["fake"].get<bool>());
    EXPECT_EQ(Events(*game, "stake").size(), 2u) << "one stake a match";
    ASSERT_EQ(results.size(), 2u) << "one result a match";
    int won = 0;
    for (const json& r : results) won += r["won"].get<bool>() ? 1 : 0;
    wins += won;
    const GameData kept = Stored(name);
    EXPECT_EQ(results.back()["money"], kPurse - 2 * Bet() + won * Prize());
    EXPECT_EQ(kept.player.money, kPurse - 2 * Bet() + won * Prize());
    EXPECT_EQ(kept.player.experience, won * Gain(true) + (2 - won) * Gain(false));
    EXPECT_EQ(kept.multiplayer.history.size(), 2u);
  }
  EXPECT_EQ(wins, 2) << "each match has one winner";
}

}  // namespace
}  // namespace dd
