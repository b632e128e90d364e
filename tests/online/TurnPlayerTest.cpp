#include "online/TurnPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "table/TableFixture.h"

namespace dd::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Change = std::array<int16_t, TurnPlayer::KeyFrame::VALUES>;

Bytes Pack(std::initializer_list<TurnPlayer::KeyFrame> frames) {
  Bytes out;
  for (const auto& k : frames) k.Pack(out);
  return out;
}

// A table with every spot of both sides filled, as a round lays it out, and the turn
// player over those pieces.
struct ReplayTable : TableFixture {
  std::vector<Checker*> pieces;
  TurnPlayer* player = nullptr;

  explicit ReplayTable(int perSide = 8) {
    for (int side = 0; side < 2; ++side) {
      const int n = std::min(perSide, table->GetSpotCount(side));
      for (int i = 0; i < n; ++i) pieces.push_back(&Place(table->GetSpot(side, i), side, i));
    }
    Run(0.1f);
    player = &engine.CreateGameObject("TurnPlayer").AddComponent<TurnPlayer>();
    player->Init(pieces);
  }
  void Frame() { engine.Frame(1.0f / 60.0f); }
  bool AnyMoving() const {
    for (const Checker* c : pieces)
      if (c->inGame() && c->isMoving()) return true;
    return false;
  }
  std::vector<TurnPlayer::Pose> Poses() const {
    std::vector<TurnPlayer::Pose> out;
    for (const Checker* c : pieces) out.push_back(TurnPlayer::PoseOf(c->position(), c->rotation()));
    return out;
  }
  // Runs until `done` or the cap; the number of frames run.
  int RunUntil(const std::function<bool()>& done, int cap = 60 * 30) {
    int n = 0;
    while (!done() && n < cap) {
      Frame();
      ++n;
    }
    return n;
  }
};

TEST(TurnPlayerKeyFrame, PacksPresentComponentsBigEndianAndReadsThemBack) {
  struct Case {
    const char* name;
    int32_t actor, time;
    Change change;
    Bytes bytes;
  };
  const Case cases[] = {
      {"position only", 3, 5, {13, 0, -2, 0, 0, 0, 0}, {3, 0x05, 0x00, 0x05, 0x00, 0x0D, 0xFF, 0xFE}},
      {"rotation only", 0, 300, {0, 0, 0, 0, 707, 0, -293}, {0, 0x50, 0x01, 0x2C, 0x02, 0xC3, 0xFE, 0xDB}},
      {"all seven, extremes",
       23,
       32767,
       {1, -1, 32767, -32768, 2, 3, 4},
       {23, 0x7F, 0x7F, 0xFF, 0, 1, 0xFF, 0xFF, 0x7F, 0xFF, 0x80, 0x00, 0, 2, 0, 3, 0, 4}},
  };
  for (const Case& c : cases) {
    const auto k = TurnPlayer::KeyFrame::Create(c.actor, c.time, c.change);
    EXPECT_EQ(Pack({k}), c.bytes) << c.name;
    EXPECT_EQ(k.packedSize(), c.bytes.size()) << c.name;
    size_t offset = 0;
    const auto back = TurnPlayer::KeyFrame::Unpack(c.bytes, offset);
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(*back, k) << c.name;
    EXPECT_EQ(offset, c.bytes.size()) << c.name;
  }
}

TEST(TurnPlayerKeyFrame, ThousandthsRoundToNearestAndNonFiniteReadsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int64_t thousandths;
  };
  for (Case c : {Case{0.0126f, 13}, Case{0.0124f, 12}, Case{-0.0006f, -1}, Case{0.0004f, 0}, Case{-2.5f, -2500},
                 Case{std::nanf(""), 0}, Case{inf, 0}, Case{-inf, 0}, Case{1e20f, 1000000000000}})
    EXPECT_EQ(TurnPlayer::ToThousandths(c.value), c.thousandths) << c.value;
  // The value a reference stands for rounds back to the same reference.
  for (int64_t t : {0, 1, -1, 499, 12345, -98765, 3600})
    EXPECT_EQ(TurnPlayer::ToThousandths(TurnPlayer::FromThousandths(t)), t);
}

// A resting piece off the thousandths grid (x = 0.0126) once differed from its
// truncated reference at every update and filled the recording with empty frames.
TEST(TurnPlayerRecord, PiecesThatDoNotMoveContributeNothingWhereverTheyRest) {
  ReplayTable t;
  Checker& offGrid = t.Place({0.0126f, 0.5f, -0.0014f}, 1, 9);
  t.Run(0.1f);
  t.pieces.push_back(&offGrid);
  t.player->Init(t.pieces);
  ASSERT_TRUE(t.player->Record(0));
  t.Run(0.5f);
  EXPECT_TRUE(t.player->GetRecords().empty());
}

TEST(TurnPlayerPlay, RecordingsAreCheckedWholeBeforeAnyOfItPlays) {
  using K = TurnPlayer::KeyFrame;
  const Bytes good = Pack({K::Create(0, 0, {5, 0, 0, 0, 0, 0, 0}), K::Create(1, 0, {0, 0, 5, 0, 0, 0, 0}),
                           K::Create(0, 2, {5, 0, 0, 0, 0, 0, 0})});
  const Bytes truncatedValues(good.begin(), good.end() - 1);
  Bytes truncatedHeader = good;
  truncatedHeader.push_back(0);
  truncatedHeader.push_back(1);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"ends inside values", truncatedValues, "inside its values"},
      {"ends inside a header", truncatedHeader, "inside its header"},
      {"empty mask", {0, 0x00, 0, 0}, "no component"},
      {"mask beyond seven", {0, 0x81, 0, 0, 0, 1}, "beyond the seventh"},
      {"actor beyond the pieces", Pack({K::Create(16, 0, {1, 0, 0, 0, 0, 0, 0})}), "actor 16 of 16"},
      {"negative time", Pack({K::Create(2, -1, {1, 0, 0, 0, 0, 0, 0})}), "negative time"},
      {"same time twice", Pack({K::Create(2, 4, {1, 0, 0, 0, 0, 0, 0}), K::Create(2, 4, {1, 0, 0, 0, 0, 0, 0})}),
       "is not after"},
      {"time going back",
       Pack({K::Create(2, 4, {1, 0, 0, 0, 0, 0, 0}), K::Create(3, 1, {1, 0, 0, 0, 0, 0, 0}),
             K::Create(2, 3, {1, 0, 0, 0, 0, 0, 0})}),
       "is not after"},
  };
  for (const Case& c : cases) {
    ReplayTable t;
    ASSERT_EQ(t.pieces.size(), 16u);
    const auto before = t.Poses();
    EXPECT_FALSE(t.player->Play(c.bytes)) << c.name;
    EXPECT_TRUE(t.Logged(c.reason)) << c.name;
    EXPECT_EQ(t.player->state(), TurnPlayer::State::None) << c.name;
    t.Run(0.2f);
    EXPECT_EQ(t.Poses(), before) << c.name << ": nothing of it was applied";
    EXPECT_TRUE(t.player->Play(good)) << "the same player still takes a good one";
  }
}

// The old replay stopped one update short and left the last change out.
TEST(TurnPlayerPlay, TheLastKeyFrameIsAppliedAndEveryPlacedBodyHasNoMotion) {
  using K = TurnPlayer::KeyFrame;
  ReplayTable t(1);  // one piece a side, far apart: nothing else touches the replayed one
  const auto start = t.player->actors()[0].reference;
  const Bytes bytes = Pack({K::Create(0, 0, {100, 0, 0, 0, 0, 0, 0}), K::Create(0, 1, {100, 0, 0, 0, 0, 0, 0}),
                            K::Create(0, 3, {50, 0, 20, 0, 0, 0, 0})});
  int ended = 0;
  ASSERT_TRUE(t.player->Play(bytes, [&] { ++ended; }));
  int updates = 0;
  while (!ended && updates < 20) {
    t.Frame();
    ++updates;
    for (const Checker* c : t.pieces) EXPECT_EQ(c->body->velocity(), Vector3::zero()) << "update " << updates;
  }
  EXPECT_EQ(updates, 4) << "times 0 to 3, the last included";
  EXPECT_EQ(ended, 1);
  const auto end = TurnPlayer::PoseOf(t.pieces[0]->position(), t.pieces[0]->rotation());
  EXPECT_EQ(end[0], start[0] + 250);
  EXPECT_EQ(end[2], start[2] + 20);
  for (const Checker* c : t.pieces) EXPECT_TRUE(c->body->IsSleeping()) << "the replay leaves the bodies at rest";
  t.Run(0.5f);
  EXPECT_EQ(TurnPlayer::PoseOf(t.pieces[0]->position(), t.pieces[0]->rotation()), end) << "and they stay";
}

// A turn in which nothing moved: the replay ends at its first update, every piece on
// its reference and at rest.
TEST(TurnPlayerPlay, EmptyRecordingEndsAtTheFirstUpdate) {
  ReplayTable t;
  int ended = 0;
  ASSERT_TRUE(t.player->Play({}, [&] { ++ended; }));
  EXPECT_TRUE(t.player->isPlaying());
  t.Frame();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(t.player->isPlaying());
  for (size_t i = 0; i < t.pieces.size(); ++i) {
    EXPECT_EQ(TurnPlayer::PoseOf(t.pieces[i]->position(), t.pieces[i]->rotation()), t.player->actors()[i].reference);
    EXPECT_TRUE(t.pieces[i]->body->IsSleeping());
  }
}

TEST(TurnPlayerPlay, RecordingsAndHeldCommandsRunInArrivalOrder) {
  using K = TurnPlayer::KeyFrame;
  ReplayTable t;
  std::vector<std::string> order;
  t.player->AfterReplays([&] { order.push_back("idle command"); });
  EXPECT_EQ(order, std::vector<std::string>{"idle command"}) << "nothing to wait for: at once";
  order.clear();
  const Bytes first = Pack({K::Create(0, 0, {10, 0, 0, 0, 0, 0, 0}), K::Create(0, 5, {10, 0, 0, 0, 0, 0, 0})});
  const Bytes second = Pack({K::Create(3, 2, {0, 0, 10, 0, 0, 0, 0})});
  ASSERT_TRUE(t.player->Play(first, [&] { order.push_back("first"); }));
  t.Frame();
  t.player->AfterReplays([&] { order.push_back("NEXT_TURN"); });
  ASSERT_TRUE(t.player->Play(second, [&] { order.push_back("second"); }));
  EXPECT_FALSE(t.player->Play(Bytes{1}, [&] { order.push_back("refused"); }));
  t.player->AfterReplays([&] { order.push_back("NEXT_TURN again"); });
  EXPECT_EQ(t.player->queued(), 3u);
  EXPECT_FALSE(t.player->Record(0)) << "no shot of this side while the other's is still shown";
  t.RunUntil([&] { return order.size() == 4; }, 60);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "NEXT_TURN", "second", "NEXT_TURN again"}));
  EXPECT_EQ(t.player->state(), TurnPlayer::State::None);

  // Stop drops what waits, without callbacks.
  order.clear();
  ASSERT_TRUE(t.player->Play(first, [&] { order.push_back("first"); }));
  t.player->AfterReplays([&] { order.push_back("held"); });
  t.player->Stop();
  t.Run(0.5f);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(t.player->queued(), 0u);
}

// A shot longer than the time field can carry: the recording stops growing at its last
// time, and the recorder's table, put on its references, is still the replay's.
TEST(TurnPlayerReplay, ShotOutlastingTheTimeFieldStillEndsBothTablesAlike) {
  ReplayTable recorder(1), replayer(1);
  Checker& piece = *recorder.pieces[0];
  const Vector3 start = piece.position();
  ASSERT_TRUE(recorder.player->Record(0));
  const int updates = TurnPlayer::kMaxTime + 200;
  for (int i = 0; i < updates; ++i) {
    // Pushed along by hand, a thousandth and a half an update, back and forth.
    const float x = start.x + 0.0015f * static_cast<float>(i % 400 < 200 ? i % 400 : 400 - i % 400);
    piece.Move({x, start.y, start.z}, piece.rotation());
    recorder.Frame();
  }
  recorder.player->Stop();
  EXPECT_EQ(std::count_if(recorder.logLines.begin(), recorder.logLines.end(),
                          [](const std::string& l) { return l.find("outlasts") != std::string::npos; }),
            1);
  const Bytes bytes = recorder.player->GetRecords();
  recorder.player->PlaceAtReferences();
  const auto frames = recorder.player->Decode(bytes);
  ASSERT_TRUE(frames);
  EXPECT_EQ((*frames)[0].back().time, TurnPlayer::kMaxTime);

  bool ended = false;
  ASSERT_TRUE(replayer.player->Play(bytes, [&] { ended = true; }));
  replayer.RunUntil([&] { return ended; }, updates);
  ASSERT_TRUE(ended);
  EXPECT_EQ(recorder.Poses(), replayer.Poses());
}

// A shot recorded on one engine and replayed on a second: the two tables end at the
// same poses, to the bit, and agree on which pieces are still in play.
TEST(TurnPlayerReplay, RecordedShotReplayedOnASecondEngineEndsAtIdenticalPoses) {
  ReplayTable recorder, replayer;
  ASSERT_EQ(recorder.Poses(), replayer.Poses());
  Checker& striker = *recorder.pieces[3];
  const Checker& aim = *recorder.pieces[12];
  ASSERT_TRUE(recorder.player->Record(3));
  striker.Hit((aim.position() - striker.position()).normalized() * 520.0f);
  recorder.Frame();
  const int frames = recorder.RunUntil([&] { return !recorder.AnyMoving(); });
  ASSERT_LT(frames, 60 * 30) << "the shot came to rest";
  recorder.player->Stop();
  const Bytes bytes = recorder.player->GetRecords();
  recorder.player->PlaceAtReferences();

  bool ended = false;
  ASSERT_TRUE(replayer.player->Play(bytes, [&] { ended = true; }));
  // Replayed bodies follow the path with no motion of their own, even where the
  // placed pieces meet: the rest checks and the out-of-table test read that motion.
  float fastest = 0.0f;
  replayer.RunUntil(
      [&] {
        for (const Checker* c : replayer.pieces) fastest = std::max(fastest, c->body->velocity().magnitude());
        return ended;
      },
      frames + 10);
  ASSERT_TRUE(ended);
  EXPECT_EQ(fastest, 0.0f);

  int moved = 0;
  for (size_t i = 0; i < recorder.pieces.size(); ++i) {
    const Checker& a = *recorder.pieces[i];
    const Checker& b = *replayer.pieces[i];
    EXPECT_EQ(TurnPlayer::PoseOf(a.position(), a.rotation()), TurnPlayer::PoseOf(b.position(), b.rotation())) << i;
    const Vector3 pa = a.position(), pb = b.position();
    EXPECT_EQ(std::memcmp(&pa, &pb, sizeof(Vector3)), 0) << i << ": not bit-identical";
    EXPECT_EQ(a.inGame(), b.inGame()) << i;
    if (!replayer.player->actors()[i].frames.empty()) ++moved;
  }
  EXPECT_GE(moved, 2) << "the strike reached another piece";
  EXPECT_EQ(recorder.removals, replayer.removals);
  // And the next turn starts from the same table on both.
  replayer.Run(0.5f);
  recorder.Run(0.5f);
  EXPECT_EQ(recorder.Poses(), replayer.Poses());
}

}  // namespace
}  // namespace dd::test
