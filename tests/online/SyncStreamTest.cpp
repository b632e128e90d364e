/*
 * Checks how piece movement and moving-element values travel between two devices as one typed byte
 * update, and that a refused update leaves the table as it was. StreamTable wraps a table and its
 * stream, so one instance writes and another, laid out alike, reads. Update builds bytes by hand,
 * which lets the refusal cases go wrong in one chosen place. The expected layout is a packed
 * count, then the float values, then the piece records.
 */
#include "online/SyncStream.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/net/protocol/CustomTypeRegistry.h"
#include "platform/net/protocol/StreamReader.h"
#include "platform/net/protocol/StreamWriter.h"
#include "table/TableFixture.h"

namespace dd::test {
namespace {

using Bytes = std::vector<uint8_t>;

net::CustomTypeRegistry Types() {
  net::CustomTypeRegistry types;
  RigidbodyData::Register(types);
  return types;
}

// One device's table with four pieces and three moving table elements laid out for
// the stream.
struct StreamTable : TableFixture {
  std::vector<Checker*> pieces;
  SyncStream stream{engine.log()};
  net::CustomTypeRegistry types = Types();

  // Places the pieces at x = -1.5, -0.5, 0.5 and 1.5 and runs the table before laying out the
  // stream, so motion from the setup comes before the tests look for changes. Each instance
  // repeats the same steps, which makes index 1 the same piece on the writing and the reading
  // table.
  StreamTable() {
    for (int i = 0; i < 4; ++i) pieces.push_back(&Place({-1.5f + i, 0.5f, 0.0f}, i / 2, i % 2));
    Run(0.1f);
    stream.LayOut(pieces, {0.0f, 0.5f, 1.0f});
  }
  Bytes Write() {
    net::StreamWriter w(&types);
    stream.OnSynchronizerWriting(w);
    return w.bytes();
  }
  bool Read(const Bytes& bytes) {
    net::StreamReader r(bytes, &types);
    return stream.OnSynchronizerReading(r);
  }
};

RigidbodyData Record(uint8_t index, Vector3 position) {
  RigidbodyData d;
  d.index = index;
  d.position = position;
  d.rotation = Quaternion::identity();
  return d;
}

// An update built item by item, well formed or not.
struct Update {
  net::CustomTypeRegistry types = Types();
  net::StreamWriter w{&types};
  Update& Counts(int f, int r) {
    // Element count in the low byte, record count in the high byte: Counts(3, 2) gives 3 | 512 =
    // 515. The cast through uint16_t keeps the bit pattern when the high byte is 128 or more.
    w.WriteInt16(static_cast<int16_t>(static_cast<uint16_t>(f | (r << 8))));
    return *this;
  }
  Update& Floats(std::initializer_list<float> values) {
    for (float v : values) w.WriteFloat(v);
    return *this;
  }
  Update& Records(std::initializer_list<RigidbodyData> records) {
    for (const auto& d : records) w.WriteCustom(RigidbodyData::kTypeCode, std::any(d));
    return *this;
  }
  Update& Int(int32_t v) {
    w.WriteInt32(v);
    return *this;
  }
  // Returns a copy, so a chain on a temporary Update can end here: the writer dies with the full
  // expression and the bytes live on.
  Bytes bytes() const { return w.bytes(); }
};

TEST(SyncStreamTest, WritesTheCountsTheElementValuesAndOnlyTheMovedPieces) {
  StreamTable shooter;
  shooter.stream.syncPlaygroundList = {0.25f, -1.0f, 3.5f};
  shooter.pieces[1]->Hit({80.0f, 0.0f, 0.0f});
  shooter.pieces[3]->Hit({0.0f, 0.0f, -80.0f});
  shooter.Run(0.1f);
  const Bytes bytes = shooter.Write();
  net::StreamReader r(bytes, &shooter.types);
  // 515 in all: three values and two records. Pieces 0 and 2 were not hit and take no room.
  EXPECT_EQ(r.ReadInt16(), 3 + 256 * 2);
  for (float v : {0.25f, -1.0f, 3.5f}) EXPECT_EQ(r.ReadFloat(), v);
  for (uint8_t index : {1, 3}) {
    auto item = r.ReadCustom(RigidbodyData::kTypeCode);
    ASSERT_TRUE(item);
    EXPECT_EQ(std::any_cast<RigidbodyData>(*item).index, index);
  }
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.failed());

  // The follower applies it: the moved pieces go where the shooter's are.
  StreamTable follower;
  ASSERT_TRUE(follower.Read(bytes));
  EXPECT_EQ(follower.stream.syncPlaygroundList, shooter.stream.syncPlaygroundList);
  EXPECT_NEAR(Vector3::Distance(follower.pieces[1]->position(), shooter.pieces[1]->position()), 0.0f, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(follower.pieces[3]->position(), shooter.pieces[3]->position()), 0.0f, 1e-3f);
  // Piece 0 had no record, so it must match exactly, without the tolerance given to the moved
  // ones.
  EXPECT_EQ(follower.pieces[0]->position(), shooter.pieces[0]->position());
}

TEST(SyncStreamTest, NothingMovingAndNoMovingElementsWritesNothing) {
  StreamTable t;
  // LayOut was given three values; they are removed so that resting pieces are all that could be
  // written.
  t.stream.syncPlaygroundList.clear();
  t.Run(0.2f);
  EXPECT_TRUE(t.Write().empty());
  // A kinematic body is not the stream's: it is not sent however it moves.
  t.pieces[2]->body->SetKinematic(true);
  t.pieces[2]->transform().SetPosition({2.0f, 0.5f, 1.0f});
  EXPECT_TRUE(t.Write().empty());
}

TEST(SyncStreamTest, UpdatesAreCheckedWholeAndRefusedOnesChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Piece 1 starts near x = -0.5, z = 0, so if this record leaked out of a refused update the
  // piece would plainly jump to z = 2.
  const RigidbodyData moved = Record(1, {0.5f, 0.5f, 2.0f});
  struct Case {
    const char* name;
    std::function<Bytes()> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"no count", [] { return Update().bytes(); }, "no count"},
      {"a float for the count", [] { return Update().Floats({3}).bytes(); }, "no count"},
      {"fewer moving elements",
       [&] {
         return Update().Counts(2, 1).Floats({1, 2}).Records({moved}).bytes();
       },
       "2 moving elements where the table has 3"},
      {"more records than pieces",
       [&] {
         // No records follow, yet the log must name the count: 5 is held against the 4 pieces
         // before any record is decoded.
         return Update().Counts(3, 5).Floats({1, 2, 3}).bytes();
       },
       "5 records where the table has 4"},
      {"not a number",
       [&] {
         return Update().Counts(3, 1).Floats({1, nan, 3}).Records({moved}).bytes();
       },
       "moving element 1 is not finite"},
      {"infinite",
       [&] {
         return Update().Counts(3, 0).Floats({inf, 2, 3}).bytes();
       },
       "moving element 0 is not finite"},
      {"an int where a float goes",
       [&] {
         return Update().Counts(3, 0).Floats({1, 2}).Int(7).bytes();
       },
       "moving element 2 is not a float"},
      {"piece out of range",
       [&] {
         // Valid indices are 0 to 3. The first record is good, so this also shows that it is not
         // applied before the second has been checked.
         return Update().Counts(3, 2).Floats({1, 2, 3}).Records({moved, Record(4, {})}).bytes();
       },
       "names piece 4 of 4"},
      {"piece twice",
       [&] {
         return Update().Counts(3, 2).Floats({1, 2, 3}).Records({moved, moved}).bytes();
       },
       "piece 1 twice"},
      {"record missing",
       [&] {
         return Update().Counts(3, 2).Floats({1, 2, 3}).Records({moved}).bytes();
       },
       "record 1 does not decode"},
      {"trailing item",
       [&] {
         return Update().Counts(3, 1).Floats({1, 2, 3}).Records({moved}).Int(0).bytes();
       },
       "items after the last record"},
  };
  for (const Case& c : cases) {
    StreamTable t;
    const auto values = t.stream.syncPlaygroundList;
    const Vector3 before = t.pieces[1]->position();
    EXPECT_FALSE(t.Read(c.bytes())) << c.name;
    EXPECT_TRUE(t.Logged(c.reason)) << c.name;
    EXPECT_EQ(t.stream.syncPlaygroundList, values) << c.name;
    // Lets the table run on before the comparison, so a record that was queued rather than applied
    // at once would show too.
    t.Run(0.05f);
    EXPECT_EQ(t.pieces[1]->position(), before) << c.name << ": a record of a refused update was applied";
  }
  // The same update well formed is taken.
  StreamTable t;
  EXPECT_TRUE(t.Read(Update().Counts(3, 1).Floats({1, 2, 3}).Records({moved}).bytes()));
  EXPECT_EQ(t.stream.syncPlaygroundList, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(t.pieces[1]->position(), moved.position);
}

TEST(SyncStreamTest, UpdatesBetweenRoundsAreDroppedQuietly) {
  StreamTable t;
  t.stream.Clear();
  // With no layout a refusal is expected, so the line count must stay put, unlike the logged
  // refusals above.
  const size_t lines = t.logLines.size();
  EXPECT_FALSE(t.Read(Update().Counts(0, 1).Records({Record(0, {1, 0.5f, 1})}).bytes()));
  EXPECT_EQ(t.logLines.size(), lines);
  EXPECT_TRUE(t.stream.elements.empty());
}

TEST(SyncElementTest, ReportsAnUpdateOnlyForASimulatedPieceThatMoved) {
  TableFixture f;
  Checker& c = f.Place({0.0f, 0.5f, 0.0f});
  f.Run(0.1f);
  SyncElement e(7, c);
  EXPECT_EQ(e.data().index, 7);
  EXPECT_FALSE(e.IsUpdated());
  c.Hit({60.0f, 0.0f, 0.0f});
  f.Run(0.1f);
  // A true result also refills data(), so the position read below is current and the second call
  // finds no change.
  EXPECT_TRUE(e.IsUpdated());
  EXPECT_EQ(e.data().position, c.position());
  EXPECT_EQ(e.data().index, 7) << "refilling keeps the sync index";
  EXPECT_FALSE(e.IsUpdated()) << "nothing new since the refill";
  // A received record keeps the element's own index whatever it says.
  e.Sync(Record(9, {1.0f, 0.5f, 1.0f}));
  EXPECT_EQ(e.data().index, 7);
  EXPECT_EQ(c.position(), Vector3(1.0f, 0.5f, 1.0f));
}

}  // namespace
}  // namespace dd::test
