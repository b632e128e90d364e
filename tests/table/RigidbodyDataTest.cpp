/*
 * Checks the compact wire form of a rigid body record and its use as a custom stream type. A
 * record becomes one index byte, a two-byte mask and a big-endian 16-bit count of thousandths for
 * each value whose mask bit is set. Reading reverses this and refuses input whose length or mask
 * does not fit. The tests go from hand-computed bytes through narrowing and a full round trip to
 * malformed input, then send a record through a stream writer and reader.
 */
#include "table/RigidbodyData.h"

#include <any>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/net/RoomClient.h"

namespace dd {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(RigidbodyDataTest, WireFormMatchesHandComputedBytes) {
  RigidbodyData zero;
  EXPECT_EQ(RigidbodyData::Serialize(zero), (Bytes{0x00, 0x00, 0x00}));

  RigidbodyData r;
  r.index = 5;
  r.position = {1.5f, 0.0f, -2.25f};
  // Mask 0x0005 sets bits 0 and 2, so the zero y costs no bytes; 1.5 travels as 1500 = 0x05DC and
  // -2.25 as -2250 = 0xF736.
  EXPECT_EQ(RigidbodyData::Serialize(r), (Bytes{0x05, 0x00, 0x05, 0x05, 0xDC, 0xF7, 0x36}));

  // Rounding toward zero: -1.2345 -> -1234 (0xFB2E), 0.0004 present as 0, -0 absent.
  RigidbodyData small;
  // Rotation starts at bit 3, so mask 0x28 marks x and z. Presence is decided on the float before
  // it is narrowed, which is why 0.0004 is sent although it becomes 0.
  small.rotation = {0.0004f, -0.0f, -1.2345f, 0.0f};
  EXPECT_EQ(RigidbodyData::Serialize(small), (Bytes{0x00, 0x00, 0x28, 0x00, 0x00, 0xFB, 0x2E}));
  const auto back = RigidbodyData::Deserialize(RigidbodyData::Serialize(small));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rotation.x, 0.0f);
  EXPECT_FLOAT_EQ(back->rotation.z, -1.234f);

  // 200 does not fit a signed byte, so this pins the index as unsigned in both directions.
  RigidbodyData idx;
  idx.index = 200;
  EXPECT_EQ(RigidbodyData::Serialize(idx), (Bytes{0xC8, 0x00, 0x00}));
  EXPECT_EQ(RigidbodyData::Deserialize(Bytes{0xC8, 0x00, 0x00})->index, 200);
}

TEST(RigidbodyDataTest, NarrowingSaturatesAndNaNIsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float value;
    int16_t expected;
  };
  // Values are scaled by 1000, cut toward zero and clamped: 32.7675 gives 32767, and 40 would be
  // 40000 but stops at 32767. 32.767f ends at 32766 because the scaled float falls just short of
  // 32767.
  for (const Case c :
       {Case{32.767f, 32766}, Case{32.7675f, 32767}, Case{40.0f, 32767}, Case{inf, 32767}, Case{-32.768f, -32768},
        Case{-1e30f, -32768}, Case{-inf, -32768}, Case{nan, 0}, Case{0.0009f, 0}, Case{-0.0019f, -1}})
    EXPECT_EQ(RigidbodyData::FloatToShort(c.value), c.expected) << c.value;

  RigidbodyData r;
  r.velocity = {100.0f, nan, -100.0f};
  // Layers 7..9 present; NaN travels as 0 with its bit set.
  EXPECT_EQ(RigidbodyData::Serialize(r), (Bytes{0x00, 0x03, 0x80, 0x7F, 0xFF, 0x00, 0x00, 0x80, 0x00}));
}

TEST(RigidbodyDataTest, FullRecordRoundTripsWithinOneStepTowardZero) {
  RigidbodyData r;
  r.index = 7;
  // No layer is zero, so all 13 are present and the size is 3 + 13 * 2 = 29 bytes. The largest
  // magnitude is about 12.12, well under the 32.767 limit, so saturation cannot hide a rounding
  // error.
  for (int layer = 0; layer < RigidbodyData::PARAMS_COUNT; ++layer)
    r.SetParam(layer, (layer % 2 ? -1.0f : 1.0f) * (0.1234567f + static_cast<float>(layer)));
  const auto bytes = RigidbodyData::Serialize(r);
  ASSERT_EQ(bytes.size(), RigidbodyData::kMaxBytes);
  EXPECT_EQ(bytes[1], 0x1F);
  EXPECT_EQ(bytes[2], 0xFF);
  const auto back = RigidbodyData::Deserialize(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->index, 7);
  for (int layer = 0; layer < RigidbodyData::PARAMS_COUNT; ++layer) {
    const float sent = r.GetParam(layer), got = back->GetParam(layer);
    EXPECT_LT(std::fabs(sent - got), 0.001f) << layer;
    EXPECT_LE(std::fabs(got), std::fabs(sent)) << layer;
  }
  // Layers outside 0..12 read as 0, and writing one changes nothing.
  EXPECT_EQ(r.GetParam(13), 0.0f);
  EXPECT_EQ(r.GetParam(-1), 0.0f);
  RigidbodyData copy = r;
  copy.SetParam(13, 5.0f);
  EXPECT_EQ(copy, r);
}

TEST(RigidbodyDataTest, HostileBytesFailCleanlyAndLeaveTheRecordUntouched) {
  const std::vector<Bytes> hostile = {
      {},                                          // nothing
      {0x01, 0x00},                                // header cut short
      {0x01, 0x00, 0x03, 0x12, 0x34},              // two values announced, one given
      {0x01, 0x00, 0x01, 0x12},                    // a value cut in half
      {0x01, 0x00, 0x00, 0xAA},                    // one byte too many
      {0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02},  // a value too many
      {0x01, 0x20, 0x00},                          // bit 13: beyond the layers
      {0x01, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  RigidbodyData kept;
  kept.index = 9;
  kept.position = {1, 2, 3};
  for (const auto& bytes : hostile) {
    // Each input gets a fresh copy, so even a partly written record would differ from the kept
    // one.
    RigidbodyData record = kept;
    std::string error;
    EXPECT_FALSE(RigidbodyData::DeserializeInto(bytes, record, &error)) << bytes.size();
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(record, kept);
    EXPECT_FALSE(RigidbodyData::Deserialize(bytes));
  }
}

TEST(RigidbodyDataTest, TravelsAsCustomTypeOfTheRoomClient) {
  net::RoomClient client;
  EXPECT_TRUE(RigidbodyData::Register(client));
  EXPECT_FALSE(RigidbodyData::Register(client));  // again: harmless
  EXPECT_TRUE(client.types().Has(0x52));

  RigidbodyData r;
  r.index = 3;
  r.velocity = {0.5f, 0, 0};
  // Writer and reader look the type code up in the client's table, so registration has to come
  // first.
  net::StreamWriter writer(&client.types());
  EXPECT_FALSE(writer.WriteCustom(0x52, std::any(42)));  // not a record: nothing written
  EXPECT_TRUE(writer.empty());
  ASSERT_TRUE(writer.WriteCustom(0x52, std::any(r)));
  net::StreamReader reader(writer.bytes(), &client.types());
  const auto object = reader.ReadCustom(0x52);
  ASSERT_TRUE(object);
  EXPECT_EQ(std::any_cast<RigidbodyData>(*object), r);

  // A body whose mask announces more than it carries is the stream's read error.
  const Bytes bad = {0xd4, 0x52, 0x00};  // fixext 1 holding a single index byte
  net::StreamReader badReader(bad, &client.types());
  EXPECT_FALSE(badReader.ReadCustom(0x52));
  EXPECT_TRUE(badReader.failed());
}

}  // namespace
}  // namespace dd
