/*
 * Round-trips typed values through a StreamWriter and a StreamReader that share one
 * CustomTypeRegistry, then checks how each side refuses bad input. The registry supplies the
 * encode and decode functions for a custom type code, and both streams take its address, so each
 * test declares it before them. Reads have to follow the order of the writes, and one failed read
 * spoils the reader for those after it.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/net/protocol/CustomTypeRegistry.h"
#include "platform/net/protocol/StreamReader.h"
#include "platform/net/protocol/StreamWriter.h"

namespace dd::net {
namespace {

struct Pair {
  float a, b;
};

CustomTypeRegistry PairTypes() {
  CustomTypeRegistry types;
  types.Register(
      0x52,
      [](const std::any& o) -> std::optional<std::vector<uint8_t>> {
        // The pointer form of any_cast yields null on a type mismatch instead of throwing, which
        // is how the int 5 below gets refused.
        const auto* p = std::any_cast<Pair>(&o);
        if (!p) return std::nullopt;
        std::vector<uint8_t> out(sizeof(Pair));
        std::memcpy(out.data(), p, sizeof(Pair));
        return out;
      },
      [](std::span<const uint8_t> bytes) -> std::optional<std::any> {
        // Guards the memcpy: a body of any other length, such as the single byte in shortBody, is
        // refused before it is copied.
        if (bytes.size() != sizeof(Pair)) return std::nullopt;
        Pair p;
        std::memcpy(&p, bytes.data(), sizeof(Pair));
        return p;
      });
  return types;
}

TEST(Stream, TypedItemsRoundTripInOrder) {
  const auto types = PairTypes();
  StreamWriter w(&types);
  EXPECT_TRUE(w.empty());
  w.WriteInt16(-300);
  w.WriteFloat(1.25f);
  EXPECT_TRUE(w.WriteCustom(0x52, Pair{2, 3}));
  EXPECT_FALSE(w.WriteCustom(0x52, 5));       // not a Pair
  EXPECT_FALSE(w.WriteCustom(0x10, Pair{}));  // unknown code
  // Written straight after two refused customs: the reads below find this value right behind the
  // Pair, so a refused write must leave no bytes.
  w.WriteInt32(1 << 20);
  StreamReader r(w.bytes(), &types);
  EXPECT_EQ(r.ReadInt16(), -300);
  EXPECT_EQ(r.ReadFloat(), 1.25f);
  auto pair = r.ReadCustom(0x52);
  ASSERT_TRUE(pair);
  EXPECT_EQ(std::any_cast<Pair>(*pair).b, 3.0f);
  EXPECT_EQ(r.ReadInt32(), 1 << 20);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.failed());
  EXPECT_FALSE(r.ReadInt16());  // past the end
  EXPECT_TRUE(r.failed());
}

TEST(Stream, WrongTypesAndMalformedBodiesFailCleanly) {
  const auto types = PairTypes();
  StreamWriter w(&types);
  w.WriteInt32(70000);
  w.WriteFloat(1);
  {
    StreamReader r(w.bytes(), &types);
    // 70000 is above the int16 maximum of 32767, so the value is refused rather than truncated.
    EXPECT_FALSE(r.ReadInt16());  // out of int16 range
    EXPECT_FALSE(r.ReadFloat());  // sticky failure
  }
  // An ext with the right code but a short body is the reader's error, not a crash.
  const std::vector<uint8_t> shortBody = {0xd4, 0x52, 0x01};
  StreamReader r(shortBody, &types);
  EXPECT_FALSE(r.ReadCustom(0x52));
  EXPECT_TRUE(r.failed());
  const std::vector<uint8_t> garbage = {0xdd, 0xff, 0xff, 0xff, 0xff};
  StreamReader g(garbage, &types);
  EXPECT_FALSE(g.ReadInt16());
}

TEST(Stream, RegisteringACodeTwiceKeepsTheFirst) {
  auto types = PairTypes();
  // The second pair of functions refuses everything, so the successful write below shows that the
  // first encoder is still in place.
  const bool again = types.Register(
      0x52, [](const std::any&) { return std::optional<std::vector<uint8_t>>(); },
      [](std::span<const uint8_t>) { return std::optional<std::any>(); });
  EXPECT_FALSE(again);
  StreamWriter w(&types);
  EXPECT_TRUE(w.WriteCustom(0x52, Pair{1, 2}));
}

}  // namespace
}  // namespace dd::net
