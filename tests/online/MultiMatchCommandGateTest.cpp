/*
 * Runs tables of cases against the gate that decides whether a message from the other device may
 * act on the match: plain commands, sync records of one piece and whole turn recordings. Each case
 * starts from the same fresh situation, changes it as little as the case needs, asks the gate and
 * compares the verdict and usually a part of its reason. Cases share no state, so their order is
 * free and a failure in one leaves the others meaningful. Since the numbers in the tables are
 * chosen to fit that common situation, changing it means rechecking every table.
 */
#include "online/MultiMatchCommandGate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "online/TurnPlayer.h"

namespace dd {
namespace {

using Gate = MultiMatchCommandGate;

// Actor numbers, not sides: actor 1 plays side 0 and actor 2 plays side 1. Senders in the tables
// are actors, while the values of start, next turn and finish name sides.
constexpr uint32_t kMaster = 1, kGuest = 2;

// The guest's device in the master's turn, mid-shot territory: a round of 3 pieces a
// side on the table and two mines.
Gate::Situation GuestDuringMastersTurn() {
  // The local actor is the guest, so a message sent by kGuest is this device's own echo, and one
  // sent by kMaster comes from the peer whose turn it is.
  Gate::Situation s;
  s.localActor = kGuest;
  s.masterActor = kMaster;
  s.localSide = 1;
  s.started = true;
  s.roundLaidOut = true;
  s.shooter = 0;
  // Three a side splits the indices into 0 to 2 for side 0 and 3 to 5 for side 1. That is why a
  // hit of piece 2 passes in the master's turn and one of piece 3 is refused.
  s.checkersPerSide = 3;
  s.pieceCount = 6;
  s.mineCount = 2;
  // One flag for each mine, in step with mineCount; the case of a mine exploding twice writes to
  // element 0.
  s.minesExploded = {false, false};
  return s;
}

// One row of the command table: `change` is applied to a fresh situation, then code, value and
// sender go to the gate. An accepted row leaves `why` empty, since an accepted verdict must carry
// no reason.
struct CommandCase {
  std::string name;
  std::function<void(Gate::Situation&)> change;
  int32_t code;
  int32_t value;
  uint32_t sender;
  bool accepted;
  std::string why;  // a part of the refusal
};

TEST(MultiMatchCommandGateTest, CommandsAreTakenOnlyFromWhoMaySendThemInTheirPhase) {
  const auto none = [](Gate::Situation&) {};
  // Clears the round and the shooter along with the start, as no side has a turn yet. A start is
  // accepted only from here; the unchanged situation refuses it as started already.
  const auto beforeStart = [](Gate::Situation& s) {
    s.started = false;
    s.roundLaidOut = false;
    s.shooter = -1;
  };
  // Leaves hitTaken false, so a hit refused here is refused for the decision and not as a second
  // strike.
  const auto decided = [](Gate::Situation& s) { s.decisionTaken = true; };
  const auto struck = [](Gate::Situation& s) { s.hitTaken = true; };
  // Gives the turn to this device, which makes kGuest the shooter. Its own next turn is then
  // accepted when it comes back, but its own hit is not.
  const auto guestShoots = [](Gate::Situation& s) { s.shooter = 1; };
  // An explosion packs the mine's index and a mask of pieces into one value: Exploded(1, 0b101001)
  // is mine 1 with pieces 0, 3 and 5. The index sits in the top byte and is read unsigned, so
  // INT32_MIN gives mine 128 rather than a negative index. Bit 6 of the mask would be a seventh
  // piece, which a table of 6 doesn't have.
  const std::vector<CommandCase> cases = {
      {"start from the master", beforeStart, Gate::START_MATCH, 1, kMaster, true, ""},
      {"start from the guest", beforeStart, Gate::START_MATCH, 0, kGuest, false, "not the master"},
      {"a second start", none, Gate::START_MATCH, 0, kMaster, false, "started already"},
      {"start naming side 2", beforeStart, Gate::START_MATCH, 2, kMaster, false, "first side 2"},
      {"start naming side -1", beforeStart, Gate::START_MATCH, -1, kMaster, false, "first side -1"},
      {"next turn from the shooter", none, Gate::NEXT_TURN, 1, kMaster, true, ""},
      {"next turn from the follower", none, Gate::NEXT_TURN, 1, kGuest, false, "not the shooter"},
      {"own echo of the shooter", guestShoots, Gate::NEXT_TURN, 0, kGuest, true, ""},
      {"next turn before the start", beforeStart, Gate::NEXT_TURN, 1, kMaster, false, "before the match"},
      {"next turn between rounds", [](Gate::Situation& s) { s.roundLaidOut = false; }, Gate::NEXT_TURN, 1, kMaster,
       false, "between rounds"},
      {"a second decision", decided, Gate::NEXT_TURN, 1, kMaster, false, "decided already"},
      {"next turn naming side 7", none, Gate::NEXT_TURN, 7, kMaster, false, "side 7"},
      {"next round from the shooter", none, Gate::NEXT_ROUND, 1, kMaster, true, ""},
      {"finish after next turn", decided, Gate::FINISH, 0, kMaster, false, "decided already"},
      {"finish from the follower", none, Gate::FINISH, 1, kGuest, false, "not the shooter"},
      {"finish naming side 5", none, Gate::FINISH, 5, kMaster, false, "side 5"},
      {"hit of the shooter's piece", none, Gate::HIT, 2, kMaster, true, ""},
      {"hit of the follower's piece", none, Gate::HIT, 3, kMaster, false, "not the shooter's"},
      {"hit past the table", none, Gate::HIT, 6, kMaster, false, "piece 6"},
      {"hit below zero", none, Gate::HIT, -1, kMaster, false, "piece -1"},
      {"a second hit", struck, Gate::HIT, 1, kMaster, false, "second strike"},
      {"hit as own echo", guestShoots, Gate::HIT, 4, kGuest, false, "this device itself"},
      {"hit after the decision", decided, Gate::HIT, 1, kMaster, false, "after the turn was decided"},
      {"mine after the hit", struck, Gate::EXPLODED, Gate::Exploded(1, 0b101001), kMaster, true, ""},
      {"mine before the hit", none, Gate::EXPLODED, Gate::Exploded(0, 1), kMaster, false, "before the strike"},
      {"mine past the list", struck, Gate::EXPLODED, Gate::Exploded(2, 1), kMaster, false, "mine 2"},
      {"mine with the sign bit", struck, Gate::EXPLODED, INT32_MIN, kMaster, false, "mine 128"},
      {"mine twice", [](Gate::Situation& s) { s.hitTaken = true, s.minesExploded[0] = true; }, Gate::EXPLODED,
       Gate::Exploded(0, 1), kMaster, false, "exploded already"},
      {"mask past the pieces", struck, Gate::EXPLODED, Gate::Exploded(0, 1u << 6), kMaster, false, "beyond the 6"},
      {"mine from the follower", struck, Gate::EXPLODED, Gate::Exploded(0, 1), kGuest, false, "this device itself"},
      {"booster is not the driver's", none, Gate::BOOSTER, 0, kGuest, false, "booster controller"},
      {"sync record as a command", none, Gate::SYNC_CHECKER, 0, kMaster, false, "unknown"},
      {"an unknown code", none, 99, 0, kMaster, false, "unknown"},
      {"anything once finished", [](Gate::Situation& s) { s.finished = true; }, Gate::NEXT_TURN, 1, kMaster, false,
       "over"},
      // The master could not replay the guest's shot of turn 2: heard in that turn or the next.
      {"replay refused in the next turn", [](Gate::Situation& s) { s.ownTurn = 2, s.turn = 3; }, Gate::REPLAY_REFUSED,
       2, kMaster, true, ""},
      {"replay refused while the turn runs", [](Gate::Situation& s) { s.shooter = 1, s.ownTurn = 2, s.turn = 2; },
       Gate::REPLAY_REFUSED, 2, kMaster, true, ""},
      {"replay refused of an older own shot", [](Gate::Situation& s) { s.ownTurn = 4, s.turn = 4; },
       Gate::REPLAY_REFUSED, 2, kMaster, false, "turn 2 is not this device's latest shot"},
      {"replay refused of the opponent's turn", [](Gate::Situation& s) { s.ownTurn = 2, s.turn = 3; },
       Gate::REPLAY_REFUSED, 3, kMaster, false, "turn 3 is not"},
      {"replay refused long after", [](Gate::Situation& s) { s.ownTurn = 2, s.turn = 4; }, Gate::REPLAY_REFUSED, 2,
       kMaster, false, "decided long ago"},
      {"replay refused before any own shot", none, Gate::REPLAY_REFUSED, -1, kMaster, false, "turn -1 is not"},
      {"replay refused by itself", [](Gate::Situation& s) { s.ownTurn = 2, s.turn = 3; }, Gate::REPLAY_REFUSED, 2,
       kGuest, false, "this device itself"},
      {"replay refused before the start", beforeStart, Gate::REPLAY_REFUSED, 0, kMaster, false, "before the match"},
  };
  for (const CommandCase& c : cases) {
    Gate::Situation s = GuestDuringMastersTurn();
    c.change(s);
    const Gate::Verdict v = Gate::Command(s, c.code, c.value, c.sender);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the reason is
    // printed to show which rule answered.
    EXPECT_EQ(v.accepted, c.accepted) << c.name << ": " << v.why;
    if (c.accepted) {
      EXPECT_TRUE(v.why.empty()) << c.name;
    } else {
      // Matching the reason proves that the intended rule refused, not another one that happened
      // to come first. An empty `why` would be found in any text, so a refused row needs a real
      // fragment.
      EXPECT_NE(v.why.find(c.why), std::string::npos) << c.name << ": " << v.why;
    }
  }
}

// Damaged copies of one sound record show that neither length nor content may deviate. Piece 4
// belongs to the follower, yet the record passes: unlike a strike, a sync record may describe
// either side's pieces.
TEST(MultiMatchCommandGateTest, ASyncRecordIsDecodedStrictlyAndOnlyFromTheShootingPeer) {
  RigidbodyData sent;
  sent.index = 4;
  sent.position = {0.25f, 0.5f, -1.0f};
  sent.rotation = {0, 0, 0, 1};
  const std::vector<uint8_t> good = RigidbodyData::Serialize(sent);
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
  // Keeps the right length, so only the content of the mask can get it refused.
  std::vector<uint8_t> highMask = good;
  highMask[1] |= 0x80;  // a layer above the thirteen that travel
  RigidbodyData far = sent;
  // The first index past the table, as six pieces end at 5. The record itself is well formed, so
  // only the piece count speaks against it.
  far.index = 6;

  struct Case {
    std::string name;
    std::function<void(Gate::Situation&)> change;
    int32_t metadata;
    std::vector<uint8_t> bytes;
    uint32_t sender;
    bool accepted;
  };
  const auto none = [](Gate::Situation&) {};
  const std::vector<Case> cases = {
      {"a whole record", none, Gate::SYNC_CHECKER, good, kMaster, true},
      {"a byte too many", none, Gate::SYNC_CHECKER, longer, kMaster, false},
      {"a byte too few", none, Gate::SYNC_CHECKER, shorter, kMaster, false},
      {"a mask bit above the layers", none, Gate::SYNC_CHECKER, highMask, kMaster, false},
      {"nothing", none, Gate::SYNC_CHECKER, {}, kMaster, false},
      {"a piece past the table", none, Gate::SYNC_CHECKER, RigidbodyData::Serialize(far), kMaster, false},
      {"other metadata", none, 3, good, kMaster, false},
      {"from the follower", [](Gate::Situation& s) { s.shooter = 1; }, Gate::SYNC_CHECKER, good, kMaster, false},
      {"after the decision", [](Gate::Situation& s) { s.decisionTaken = true; }, Gate::SYNC_CHECKER, good, kMaster,
       false},
      {"between rounds", [](Gate::Situation& s) { s.roundLaidOut = false; }, Gate::SYNC_CHECKER, good, kMaster, false},
  };
  for (const Case& c : cases) {
    Gate::Situation s = GuestDuringMastersTurn();
    c.change(s);
    // Fresh for each row, so values decoded by an earlier row can't satisfy the checks below.
    RigidbodyData got;
    const Gate::Verdict v = Gate::Data(s, c.metadata, c.bytes, c.sender, &got);
    EXPECT_EQ(v.accepted, c.accepted) << c.name << ": " << v.why;
    if (c.accepted) {
      EXPECT_EQ(got.index, 4);
      // Compared with a tolerance of a thousandth, so the check doesn't demand an exact round trip
      // of the float.
      EXPECT_NEAR(got.position.z, -1.0f, 1e-3f);
    } else {
      EXPECT_FALSE(v.why.empty()) << c.name;
    }
  }
}

// The turn replay's recording: checked whole, before any of it is replayed.
TEST(MultiMatchCommandGateTest, ARecordingIsTakenWholeOnceATurnFromTheShootingPeerForItsOwnPiece) {
  using K = TurnPlayer::KeyFrame;
  // Three key frames packed one behind the other: piece 0 at time 0, piece 4 at time 1 and piece 0
  // again at time 3. Times rise both overall and for the piece that appears twice. Piece 4 is the
  // follower's, which a recording may move; only the struck piece must be the shooter's.
  std::vector<uint8_t> good;
  K::Create(0, 0, {5, 0, 0, 0, 0, 0, 0}).Pack(good);
  K::Create(4, 1, {0, 0, -7, 0, 0, 0, 0}).Pack(good);
  K::Create(0, 3, {5, 0, 0, 0, 0, 0, 0}).Pack(good);
  // The first two key frames stay intact, and the recording is still refused because its last one
  // is incomplete.
  const std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  // Each of these is broken in one way: piece 6 of a table ending at 5, time 2 following time 4,
  // and a time of -3.
  std::vector<uint8_t> pastTable, backwards, negative;
  K::Create(6, 0, {1, 0, 0, 0, 0, 0, 0}).Pack(pastTable);
  K::Create(1, 4, {1, 0, 0, 0, 0, 0, 0}).Pack(backwards);
  K::Create(1, 2, {1, 0, 0, 0, 0, 0, 0}).Pack(backwards);
  K::Create(1, -3, {1, 0, 0, 0, 0, 0, 0}).Pack(negative);

  struct Case {
    std::string name;
    std::function<void(Gate::Situation&)> change;
    int32_t struck;
    std::vector<uint8_t> bytes;
    uint32_t sender;
    bool accepted;
    std::string why;  // a part of the refusal
  };
  const auto none = [](Gate::Situation&) {};
  // Empty bytes are a valid recording in which nothing moved, whereas an empty sync record is
  // refused. Rows that hand the turn to side 1 also strike piece 5, one of that side's own, so the
  // sender is the only thing left to refuse. A second recording is recognised by hitTaken, the
  // same flag that refuses a second hit.
  const std::vector<Case> cases = {
      {"a whole recording", none, 2, good, kMaster, true, ""},
      {"nothing moved", none, 0, {}, kMaster, true, ""},
      {"cut inside a key frame", none, 2, cut, kMaster, false, "inside its values"},
      {"an actor past the pieces", none, 2, pastTable, kMaster, false, "actor 6 of 6"},
      {"times going back", none, 2, backwards, kMaster, false, "is not after"},
      {"a negative time", none, 2, negative, kMaster, false, "negative time"},
      {"struck piece of the follower", none, 3, good, kMaster, false, "not the shooter's"},
      {"struck piece past the table", none, 6, good, kMaster, false, "struck piece 6"},
      {"struck piece below zero", none, -1, good, kMaster, false, "struck piece -1"},
      {"a second recording", [](Gate::Situation& s) { s.hitTaken = true; }, 2, good, kMaster, false, "second"},
      {"after the decision", [](Gate::Situation& s) { s.decisionTaken = true; }, 2, good, kMaster, false, "decided"},
      {"from the follower", [](Gate::Situation& s) { s.shooter = 1; }, 5, good, kMaster, false, "not the shooter"},
      {"from this device itself", [](Gate::Situation& s) { s.shooter = 1; }, 5, good, kGuest, false, "this device"},
      {"before the start", [](Gate::Situation& s) { s.started = false; }, 2, good, kMaster, false, "before"},
      {"once finished", [](Gate::Situation& s) { s.finished = true; }, 2, good, kMaster, false, "over"},
  };
  for (const Case& c : cases) {
    Gate::Situation s = GuestDuringMastersTurn();
    c.change(s);
    const Gate::Verdict v = Gate::Recording(s, c.struck, c.bytes, c.sender);
    EXPECT_EQ(v.accepted, c.accepted) << c.name << ": " << v.why;
    if (!c.accepted) {
      EXPECT_NE(v.why.find(c.why), std::string::npos) << c.name << ": " << v.why;
    }
  }
}

}  // namespace
}  // namespace dd
