/*
 * Checks that a turn survives being written to bytes and read back, and that malformed input is
 * refused with a reason. The first test runs the whole path: one table records a strike, the
 * record is serialized and parsed, and a second table is set to the start poses and plays the
 * recording. The other two work on hand-made records without physics, damaging valid bytes or
 * asking for a record that cannot be written.
 */
#include "online/TurnRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "table/TableFixture.h"

namespace dd::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Side 0 fills pieces 0 to 3 and side 1 pieces 4 to 7; these indices are the actor numbers in a
// recording, so both tables must build the list in the same order.
struct RecordTable : TableFixture {
  std::vector<Checker*> pieces;
  TurnPlayer* player = nullptr;
  RecordTable() {
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 4; ++i) pieces.push_back(&Place(table->GetSpot(side, i), side, i));
    Run(0.1f);
    player = &engine.CreateGameObject("TurnPlayer").AddComponent<TurnPlayer>();
    player->Init(pieces);
  }
  // Poses are compared in whole thousandths, so differences lost in that rounding do not count.
  std::vector<TurnPlayer::Pose> Poses() const {
    std::vector<TurnPlayer::Pose> out;
    for (const Checker* c : pieces) out.push_back(TurnPlayer::PoseOf(c->position(), c->rotation()));
    return out;
  }
};

// A turn kept as a file replays on a table that was elsewhere: the file's start poses
// put it where the shot began, and it ends where the shooter's table did.
TEST(TurnRecordTest, AKeptTurnReplaysFromItsStartPosesToTheShootersEnd) {
  RecordTable shooter;
  ASSERT_TRUE(shooter.player->Record(1));
  // Taken before the hit, while the pieces still stand where the shot begins.
  TurnRecord record = TurnRecord::Begin(7, *shooter.player, shooter.pieces);
  shooter.pieces[1]->Hit((shooter.pieces[6]->position() - shooter.pieces[1]->position()).normalized() * 520.0f);
  for (int i = 0; i < 60 * 20; ++i) shooter.engine.Frame(1.0f / 60.0f);
  shooter.player->Stop();
  record.recording = shooter.player->GetRecords();
  // Moves the shooter's pieces from where physics left them to the references the recording adds
  // up to, which is where a replay ends.
  shooter.player->PlaceAtReferences();
  ASSERT_FALSE(record.recording.empty());

  std::string error;
  const auto bytes = record.Serialize(&error);
  ASSERT_TRUE(bytes) << error;
  const auto back = TurnRecord::Parse(*bytes, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, record);
  EXPECT_EQ(back->level, 7);
  EXPECT_EQ(back->actorIndex, 1);

  RecordTable watcher;
  watcher.pieces[0]->Place({1.0f, 0.5f, 1.0f}, Quaternion::identity());  // a table left elsewhere
  back->PlaceStart(watcher.pieces);
  // Key frames hold changes, not absolute poses, so the player is set up again once the pieces
  // stand at their start.
  watcher.player->Init(watcher.pieces);
  bool ended = false;
  ASSERT_TRUE(watcher.player->Play(back->recording, [&] { ended = true; }));
  for (int i = 0; i < 60 * 25 && !ended; ++i) watcher.engine.Frame(1.0f / 60.0f);
  ASSERT_TRUE(ended);
  EXPECT_EQ(watcher.Poses(), shooter.Poses());
}

TEST(TurnRecordTest, ParseRefusesAnythingButExactlyOneRecord) {
  TurnRecord r;
  r.level = 2;
  r.actorIndex = 1;
  r.pieces = {{{100, 500, -200, 0, 0, 0, 1000}, true}, {{-100, 500, 200, 0, 1000, 0, 0}, false}};
  Bytes recording;
  TurnPlayer::KeyFrame::Create(1, 0, {5, 0, 0, 0, 0, 0, 0}).Pack(recording);
  r.recording = recording;
  const Bytes good = *r.Serialize();
  ASSERT_TRUE(TurnRecord::Parse(good));

  auto with = [&](const std::function<void(Bytes&)>& change) {
    Bytes b = good;
    change(b);
    return b;
  };
  // The first piece starts at byte 13. Its seven 4-byte values take 28 bytes, so its flags are at
  // byte 41.
  const size_t pieces = 4 + 1 + 4 + 2 + 2;  // where the first piece starts
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // The single key frame ends the record and takes 6 bytes, a 4-byte header and one 2-byte value,
  // so size - 6 is its actor byte.
  const Case cases[] = {
      {"empty", {}, "not a turn record"},
      {"other magic", with([](Bytes& b) { b[0] = 'X'; }), "not a turn record"},
      {"unknown version", with([](Bytes& b) { b[4] = 2; }), "version 2 is not known"},
      {"struck piece beyond the pieces", with([](Bytes& b) { b[10] = 2; }), "struck piece 2 of 2"},
      {"cut inside the pieces", Bytes(good.begin(), good.begin() + pieces + 10), "ends inside its pieces"},
      {"unknown flags", with([&](Bytes& b) { b[pieces + 28] = 3; }), "unknown flags"},
      {"recording shorter than said", Bytes(good.begin(), good.end() - 1), "where the record says"},
      {"bytes after the recording", with([](Bytes& b) { b.push_back(0); }), "where the record says"},
      {"recording of a piece that is not there", with([](Bytes& b) { b[b.size() - 6] = 5; }), "actor 5 of 2"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(TurnRecord::Parse(c.bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(TurnRecordTest, SerializeRefusesWhatItCannotWriteFaithfully) {
  std::string error;
  TurnRecord many;
  many.pieces.resize(256);
  EXPECT_FALSE(many.Serialize(&error));
  EXPECT_NE(error.find("256 pieces"), std::string::npos);
  TurnRecord far;
  // 2^40 thousandths does not fit a 4-byte value.
  far.pieces = {{{int64_t{1} << 40, 0, 0, 0, 0, 0, 1000}, true}};
  EXPECT_FALSE(far.Serialize(&error));
  EXPECT_NE(error.find("beyond 32 bits"), std::string::npos);
}

}  // namespace
}  // namespace dd::test
