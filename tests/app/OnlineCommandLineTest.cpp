// The online match's part of the one command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "online/PeerMisbehaviour.h"

using namespace dd;

namespace {

// Feeds argument lists to the real CommandLine parser and checks both outcomes: an accepted line
// by the fields it fills, a refused one by a fragment of the message returned. ParseLine builds an
// argv from plain words and passes on the parser's result, where an empty optional means accepted,
// so ASSERT_FALSE around it reads as success. ExpectEachRefused sends rows of Misuse through it,
// with a new CommandLine for each row so that no option carries over. The words passed in are
// temporaries that die after the call, so a parsed field has to own its text.
std::optional<std::string> ParseLine(const std::vector<std::string>& words, CommandLine& out) {
  // Takes the place of the program name that main receives, so the words under test begin at index
  // 1. No null pointer closes this array, so the parser has to stop at argc: three words give an
  // argc of 4.
  std::vector<const char*> argv{"discduel"};
  for (const std::string& w : words) argv.push_back(w.c_str());
  return CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), out);
}

// Lines that must be refused, each with a part of its message.
struct Misuse {
  std::vector<std::string> words;
  // A fragment to find in the message, so the wording around it may change freely. It also labels
  // the row when the line is accepted by mistake.
  std::string reason;
};

// An accepted row ends the whole helper, because there is then no message to search. A refusal for
// another reason fails only its own row and the loop goes on.
void ExpectEachRefused(const std::vector<Misuse>& cases) {
  for (const Misuse& c : cases) {
    CommandLine out;
    const auto problem = ParseLine(c.words, out);
    ASSERT_TRUE(problem.has_value()) << c.reason;
    EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
  }
}

TEST(OnlineCommandLine, HostAndJoinAreReadAndEveryMisuseIsRefusedWithItsReason) {
  CommandLine host;
  ASSERT_FALSE(
      ParseLine({"--headless", "--play", "online", "--host", "--level", "6", "--server", "127.0.0.1:5055"}, host));
  EXPECT_EQ(host.play, CommandLine::PlayMode::Online);
  EXPECT_TRUE(host.host);
  EXPECT_EQ(host.level, 6);
  EXPECT_FALSE(host.join);
  CommandLine guest;
  // The invitation must come back unchanged, with its mixed case, underscore and hyphen.
  ASSERT_FALSE(ParseLine({"--headless", "--play", "online", "--join", "eu=AbC_12-x"}, guest));
  EXPECT_EQ(guest.join, "eu=AbC_12-x");
  EXPECT_FALSE(guest.host);
  // In the window a person plays the side: the same options, without --headless.
  CommandLine person;
  ASSERT_FALSE(ParseLine({"--play", "online", "--host", "--level", "2"}, person));
  EXPECT_FALSE(person.headless);
  EXPECT_TRUE(person.host);
  EXPECT_EQ(person.level, 2);
  // The fake online match needs no room: the same as --play fake.
  CommandLine fake;
  ASSERT_FALSE(ParseLine({"--headless", "--play", "online", "--fake", "--layout", "2"}, fake));
  EXPECT_EQ(fake.play, CommandLine::PlayMode::Fake);
  CommandLine keeper;
  ASSERT_FALSE(ParseLine({"--headless", "--play", "online", "--host", "--record-turns", "kept"}, keeper));
  EXPECT_EQ(keeper.recordTurns, "kept");
  CommandLine replay;
  ASSERT_FALSE(ParseLine({"--replay", "kept/turn-003.ddturn"}, replay));
  EXPECT_EQ(replay.replay, "kept/turn-003.ddturn");
  EXPECT_FALSE(replay.headless) << "the window is its default";
  // The bot may play the person's side of the menus' matches in the window too.
  CommandLine unattended;
  ASSERT_FALSE(ParseLine({"--autopilot", "bot", "--ui", "press Multiplayer"}, unattended));
  EXPECT_FALSE(unattended.headless);
  // Tells an explicit --autopilot from the default. The value alone cannot, since a headless
  // online side is also Bot when the option is absent.
  EXPECT_TRUE(unattended.online.autopilotGiven);
  EXPECT_EQ(unattended.online.autopilot, OnlineOptions::Autopilot::Bot);

  // The fragments also pin which rule answers. An idle autopilot in the window is told to run with
  // --headless when --play online is there, but to take --autopilot bot when it is not. An empty
  // word after --join is refused like a missing one, and --replay is refused even beside the data
  // export command.
  const std::vector<Misuse> cases = {
      {{"--play", "online"}, "--host or --join"},
      {{"--play", "online", "--random"}, "run with --headless"},
      {{"--play", "online", "--host", "--autopilot", "idle"}, "run with --headless"},
      {{"--autopilot", "idle"}, "take --autopilot bot"},
      {{"--headless", "--autopilot", "idle"}, "take --autopilot bot"},
      {{"--autopilot", "bot", "--quit-at-turn", "2"}, "belong to --play online"},
      {{"--headless", "--play", "online"}, "--host or --join"},
      {{"--headless", "--play", "bot", "--fake"}, "--fake belongs to --play online"},
      {{"--headless", "--play", "online", "--host", "--join", "eu=a"}, "--host or --join"},
      {{"--headless", "--play", "online", "--join"}, "invitation text"},
      {{"--headless", "--play", "online", "--join", ""}, "invitation text"},
      {{"--headless", "--play", "online", "--host", "--level", "-1"}, "--level"},
      {{"--headless", "--play", "online", "--host", "--level", "x"}, "--level"},
      {{"--headless", "--play", "online", "--join", "eu=a", "--level", "2"}, "--level belongs"},
      {{"--headless", "--play", "online", "--host", "--checkers", "3"}, "from the level"},
      {{"--play", "online", "--host", "--record-turns", "/tmp/x"}, "--headless online match"},
      {{"--headless", "--host"}, "belong to --play online"},
      {{"--headless", "--play", "bot", "--join", "eu=a"}, "belong to --play online"},
      {{"--headless", "--play", "chess"}, "bot, bot-vs-bot, fake or online"},
      {{"--headless", "--play", "online", "--host", "--record-turns"}, "--record-turns needs a folder"},
      {{"--headless", "--play", "bot", "--record-turns", "kept"}, "--record-turns belongs to --play online"},
      {{"--headless", "--replay"}, "--replay needs a kept turn's file"},
      {{"--headless", "--replay", "t.ddturn", "--play", "bot"}, "--replay plays a kept turn by itself"},
      {{"--replay", "t.ddturn", "--ui", "wait 1"}, "--replay plays a kept turn by itself"},
      {{"data", "export", "--replay", "t.ddturn"}, "--replay plays a kept turn by itself"},
  };
  ExpectEachRefused(cases);
}

}  // namespace

namespace {

TEST(OnlineCommandLine, TheFaultRowsAndTheRandomSearchAreReadAndMisusesRefused) {
  CommandLine random;
  // The booster value is TURN:SECONDS, so 2:1.5 is read as turn 2 with a delay of 1.5 seconds.
  ASSERT_FALSE(ParseLine({"--headless", "--play", "online", "--random", "--level", "7", "--autopilot", "idle",
                          "--quit-at-turn", "3", "--booster-at-turn", "2:1.5", "--misbehave", "record-mask"},
                         random));
  EXPECT_TRUE(random.online.random);
  EXPECT_EQ(random.level, 7);
  EXPECT_EQ(random.online.autopilot, OnlineOptions::Autopilot::Idle);
  EXPECT_EQ(random.online.quitAtTurn, 3);
  // Must hold before the fields are read, because boosterAt is empty when the option is not given.
  ASSERT_TRUE(random.online.boosterAt);
  EXPECT_EQ(random.online.boosterAt->turn, 2);
  EXPECT_FLOAT_EQ(random.online.boosterAt->afterSeconds, 1.5f);
  EXPECT_EQ(random.online.misbehave, "record-mask");
  CommandLine plain;
  // Without a colon the whole word is the turn and the delay is zero: 4 gives turn 4 after 0
  // seconds. A colon with nothing behind it is a misuse, as the row with 2: below shows.
  ASSERT_FALSE(ParseLine({"--headless", "--play", "online", "--join", "eu=a", "--booster-at-turn", "4"}, plain));
  EXPECT_EQ(plain.online.autopilot, OnlineOptions::Autopilot::Bot) << "the bot plays a headless side by default";
  EXPECT_EQ(plain.online.boosterAt->turn, 4);
  EXPECT_EQ(plain.online.boosterAt->afterSeconds, 0.0f);
  // Every kind the peer can send is spelt on the command line.
  for (const PeerMisbehaviour::KindInfo& k : PeerMisbehaviour::Kinds()) {
    // Goes through the peer's own list, so a kind added there that the parser does not accept
    // fails here under its name.
    CommandLine out;
    EXPECT_FALSE(ParseLine({"--headless", "--play", "online", "--host", "--misbehave", k.name}, out)) << k.name;
    EXPECT_EQ(out.online.misbehave, k.name);
  }

  // --random is a third way into a match and excludes both --host and --join. The nan row matters
  // because number parsers commonly accept that word and a test for less than zero lets it
  // through. An unknown --misbehave kind is answered with text that includes a valid one,
  // bad-side, while a missing kind gets a message of its own.
  const std::vector<Misuse> cases = {
      {{"--headless", "--play", "online", "--random", "--host"}, "one of --host"},
      {{"--headless", "--play", "online", "--random", "--join", "eu=a"}, "one of --host"},
      {{"--headless", "--play", "online", "--host", "--autopilot", "person"}, "bot or idle"},
      {{"--headless", "--play", "online", "--host", "--quit-at-turn", "-1"}, "turn number"},
      {{"--headless", "--play", "online", "--host", "--quit-at-turn"}, "turn number"},
      {{"--headless", "--play", "online", "--host", "--booster-at-turn", "2:"}, "K:SECONDS"},
      {{"--headless", "--play", "online", "--host", "--booster-at-turn", "2:nan"}, "K:SECONDS"},
      {{"--headless", "--play", "online", "--host", "--booster-at-turn", "2:-1"}, "K:SECONDS"},
      {{"--headless", "--play", "online", "--host", "--booster-at-turn", "x:1"}, "K:SECONDS"},
      {{"--headless", "--play", "online", "--host", "--misbehave", "rude"}, "bad-side"},
      {{"--headless", "--play", "online", "--host", "--misbehave"}, "--misbehave needs"},
      {{"--headless", "--play", "bot", "--misbehave", "bad-side"}, "belong to --play online"},
      {{"--headless", "--random"}, "belong to --play online"},
  };
  ExpectEachRefused(cases);
}

}  // namespace
