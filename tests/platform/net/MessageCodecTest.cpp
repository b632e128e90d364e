/*
 * Tests MessageCodec in both directions. Real messages must survive Encode and Decode, while
 * malformed, oversized or cut-off bytes must give no message. SampleMessages feeds both the round
 * trip and the fuzz test, so a new message type needs an entry there. The other tests write
 * MessagePack bytes by hand or vary MessageCodec::Limits, to check that a length claimed in a
 * header is not taken at its word.
 */
#include "platform/net/protocol/MessageCodec.h"

#include <random>

#include <gtest/gtest.h>

namespace dd::net {
namespace {

// Returns one message for each alternative of Message::Body. The shared props table mixes the
// value kinds: integer, text, bytes, float, double, bool, a default-constructed value, and custom
// values with and without a body.
std::vector<Message> SampleMessages() {
  Message::ObjectRecord object;
  object.viewId = 0x10002;
  object.owner = 1;
  object.creator = 1;
  object.templateName = "Synchronizer";
  object.position = {1.5f, -2.0f, 3.25f};
  object.rotation = {0, 0.7071f, 0, 0.7071f};
  object.group = 3;
  object.data = {NetValue(7), NetValue("x")};
  PropertyTable props{{"type", NetValue(int64_t{33})},
                      {"name", NetValue("ana")},
                      {"pic", NetValue(NetValue::Bytes{1, 2, 3})},
                      {"f", NetValue(0.5f)},
                      {"d", NetValue(0.25)},
                      {"on", NetValue(true)},
                      {"gone", NetValue()},
                      {"body", NetValue(NetValue::Custom{0x52, {9, 8, 7}})},
                      {"neg", NetValue(NetValue::Custom{0xF0, {}})}};
  // The round-trip test picks entries 16 (RoomJoined) and 23 (CallRelay) by position, so inserting
  // an entry before them means changing those indices. The score of 2^53 - 1 does not fit in 32
  // bits, so a decoder that narrowed it would change the re-encoded bytes.
  return {
      {Message::Hello{kProtocolVersion, "1.0+abc", "eu", 20}},
      {Message::JoinRandom{props, 2}},
      {Message::CreateRoom{"", 2, false, true, props, {"type"}}},
      {Message::JoinRoom{"Room1"}},
      {Message::LeaveRoom{}},
      {Message::SetRoomProps{props}},
      {Message::SetPlayerProps{{{"rank", NetValue(-3)}}}},
      {Message::SetRoomFlags{false, true}},
      {Message::Call{CallTarget::Others, 1, "ReceiveData", {NetValue(5), NetValue(NetValue::Bytes(1000, 0xAB))}}},
      {Message::Instantiate{object}},
      {Message::Destroy{77}},
      {Message::RequestOwnership{78}},
      {Message::TransferOwnership{79, 2}},
      {Message::StateUpdate{{{1, {1, 2}}, {2, {}}}}},
      {Message::Welcome{kProtocolVersion, "eu", 1 << 20}},
      {Message::Refused{MessageType::Call, RefuseCode::RateLimited, "slow down"}},
      {Message::RoomJoined{"abc", true, 2, 1, 2, true, false, props, {"type"}, {{1, props}, {2, {}}}, {object}}},
      {Message::LeftRoom{}},
      {Message::PlayerEntered{{2, props}}},
      {Message::PlayerLeft{2, true}},
      {Message::MasterChanged{2}},
      {Message::RoomPropsChanged{props, false, false}},
      {Message::PlayerPropsChanged{2, props}},
      {Message::CallRelay{2, 1, "ReceiveCommand", {NetValue(1), NetValue(-1)}}},
      {Message::Instantiated{object}},
      {Message::Destroyed{5}},
      {Message::OwnerChanged{5, 2}},
      {Message::StateRelay{2, {{5, {0xCA, 0xFE}}}}},
      {Message::Admit{"t0k3n"}},
      {Message::Redirect{MessageType::CreateRoom, "", 40123, "t0k3n"}},
      {Message::SignIn{"0123456789abcdef0123456789abcdef", "Zoë"}},
      {Message::SubmitScore{"t0k3n", "rank", -5}},
      {Message::RequestTop{"t0k3n", "rank", 20}},
      {Message::SignedIn{"t0k3n", "Zoë"}},
      {Message::ScoreAccepted{"rank", 1234, (int64_t{1} << 53) - 1, 7}},
      {Message::TopScores{"rank", 3, {{1, "Ann", 900}, {1, "Bob", 900}, {3, "Cyd", 0}}, {{3, "Cyd", 0}}}},
  };
}

// Encoding and decoding must give back every field; comparing re-encoded bytes
// checks that without an equality operator on each record.
TEST(MessageCodec, EveryMessageTypeRoundTrips) {
  const auto messages = SampleMessages();
  // Fails as soon as the variant gains a type that has no sample. As an ASSERT it also guards the
  // fixed indices used further down.
  ASSERT_EQ(messages.size(), std::variant_size_v<Message::Body>);
  for (const auto& m : messages) {
    const auto bytes = MessageCodec::Encode(m);
    const auto decoded = MessageCodec::Decode(bytes);
    ASSERT_TRUE(decoded.message) << MessageTypeName(m.type()) << ": " << decoded.error;
    EXPECT_EQ(decoded.message->type(), m.type());
    EXPECT_EQ(MessageCodec::Encode(*decoded.message), bytes) << MessageTypeName(m.type());
  }
  // Comparing bytes cannot reveal a field that Encode itself drops, because both encodings would
  // lack it. A few values are therefore read back directly.
  const auto relay = MessageCodec::Decode(MessageCodec::Encode(messages[23]));
  const auto* call = relay.message->as<Message::CallRelay>();
  // as gives a null pointer when the message holds another type, so this must come before the
  // dereferences.
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->method, "ReceiveCommand");
  EXPECT_EQ(*call->args[1].asInt(), -1);
  const auto joined = MessageCodec::Decode(MessageCodec::Encode(messages[16]));
  const auto& props = joined.message->as<Message::RoomJoined>()->props;
  // MessagePack stores an extension type as a signed byte, in which 0xF0 reads as -16. The code
  // has to come back as the unsigned value.
  EXPECT_EQ(props.at("neg").asCustom()->code, 0xF0);
  EXPECT_EQ(props.at("body"), NetValue(NetValue::Custom{0x52, {9, 8, 7}}));
  EXPECT_FLOAT_EQ(*props.at("f").asFloat(), 0.5f);
}

// Buffers start small and grow: a message far past the first block, whether by one
// large value or by many small ones, comes back byte for byte.
TEST(MessageCodec, MessagesPastTheFirstBlockRoundTrip) {
  Message::StateRelay many{7, {}};
  // The sizes run from 0 to 39 bytes and repeat fifteen times, which makes 15 * 780 = 11700
  // payload bytes. That is enough to pass the 10000 checked below through many small values.
  for (uint32_t id = 1; id <= 600; ++id) many.items.push_back({id, std::vector<uint8_t>(id % 40, uint8_t(id))});
  const Message messages[] = {
      Message{std::move(many)},
      Message{Message::Call{CallTarget::All, 1, "ReceiveData", {NetValue(NetValue::Bytes(50000, 3))}}}};
  MessageCodec::Limits limits;
  // Both limits are raised because the 50000-byte argument has to pass each of them: maxBytes for
  // the whole message and maxBin for a single binary value.
  limits.maxBytes = limits.maxBin = 1 << 20;
  for (const auto& m : messages) {
    const auto bytes = MessageCodec::Encode(m);
    // Keeps the test meaningful: if the samples shrank, buffer growth might no longer be
    // exercised.
    ASSERT_GT(bytes.size(), 10000u);
    const auto decoded = MessageCodec::Decode(bytes, limits);
    ASSERT_TRUE(decoded.message) << decoded.error;
    EXPECT_EQ(MessageCodec::Encode(*decoded.message), bytes);
  }
}

TEST(MessageCodec, RejectsShapesThatAreNotMessages) {
  // A message is a MessagePack array with the type number first and the fields after it. For
  // example 0x92 opens an array of two, 0x04 is JoinRoom and 0xa1 starts a text of one byte. Most
  // cases break just one part of that shape.
  const std::vector<std::vector<uint8_t>> cases = {
      {},                                          // nothing
      {0xc0},                                      // nil
      {0x90},                                      // empty array
      {0x91, 0xcc, 0xC8},                          // unknown type 200
      {0x91, 0x01},                                // Hello without fields
      {0x92, 0x04, 0x05},                          // JoinRoom with an int for a name
      {0x92, 0x04, 0xa1, 'x', 0xc0},               // trailing byte
      {0x93, 0x0b, 0x01, 0x02},                    // Destroy with one field too many
      {0x92, 0x0b, 0xcf, 0, 0, 0, 1, 0, 0, 0, 0},  // view id beyond 32 bits
      // a score beyond what a signed 64-bit integer holds
      {0x94, 0x11, 0xa0, 0xa0, 0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto decoded = MessageCodec::Decode(cases[i]);
    EXPECT_FALSE(decoded.message) << "case " << i;
    // A refusal must also carry a text, which callers can log or pass on.
    EXPECT_FALSE(decoded.error.empty()) << "case " << i;
  }
}

// A few header bytes claim billions of elements; the decoder must refuse before
// allocating for them.
TEST(MessageCodec, HugeHeadersAreRefusedWithoutAllocating) {
  // In the last case the huge length sits inside three nested arrays, so a check of the outermost
  // header alone would not catch it.
  const std::vector<std::vector<uint8_t>> cases = {
      {0xdd, 0xff, 0xff, 0xff, 0xff},                                // array32 of 4G
      {0xdf, 0xff, 0xff, 0xff, 0xff},                                // map32 of 4G
      {0xc6, 0xff, 0xff, 0xff, 0xff},                                // bin32 of 4G
      {0xdb, 0xff, 0xff, 0xff, 0xff},                                // str32 of 4G
      {0xc9, 0xff, 0xff, 0xff, 0xff, 0x01},                          // ext32 of 4G
      {0x92, 0x0e, 0x91, 0x92, 0x01, 0xc6, 0x7f, 0xff, 0xff, 0xff},  // nested bin
  };
  for (const auto& bytes : cases) EXPECT_FALSE(MessageCodec::Decode(bytes).message);
  // Deep nesting is bounded too.
  std::vector<uint8_t> deep(100, 0x91);
  // 0x91 is an array of one element, so this closes 100 nested arrays around the integer 1. The
  // bytes are complete MessagePack, so the refusal cannot come from missing data. A recursive
  // reader without a bound would use more stack at every level.
  deep.push_back(0x01);
  EXPECT_FALSE(MessageCodec::Decode(deep).message);
}

TEST(MessageCodec, SizeCapAndLimitsApply) {
  Message big{Message::Call{CallTarget::All, 1, "ReceiveData", {NetValue(NetValue::Bytes(5000, 1))}}};
  const auto bytes = MessageCodec::Encode(big);
  // Each limit is tested on its own with a 5000-byte value. First the whole message exceeds 4096.
  // Then maxBytes is ample but maxBin is still too small. With maxBin at 8192 both hold and the
  // same bytes decode.
  MessageCodec::Limits limits;
  limits.maxBytes = 4096;
  EXPECT_FALSE(MessageCodec::Decode(bytes, limits).message);
  limits.maxBytes = 1 << 20;
  limits.maxBin = 4096;
  EXPECT_FALSE(MessageCodec::Decode(bytes, limits).message);
  limits.maxBin = 8192;
  EXPECT_TRUE(MessageCodec::Decode(bytes, limits).message);
}

// Random bytes, truncations and single-byte corruptions of real messages must be
// either rejected or decoded into a well-formed message; never a crash.
TEST(MessageCodec, FuzzedInputNeverCrashes) {
  // The fixed seed makes each run use the same bytes, so a failure can be repeated. The order of
  // the rng calls is part of that: an extra call changes all later input.
  std::mt19937 rng(1234);
  MessageCodec::Limits limits;
  limits.maxBytes = 64 * 1024;
  size_t rejected = 0, total = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> bytes(rng() % 64);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    rejected += !MessageCodec::Decode(bytes, limits).message;
    ++total;
  }
  for (const auto& m : SampleMessages()) {
    const auto good = MessageCodec::Encode(m);
    // Tries every proper prefix, including the empty one. The array header states its element
    // count up front, so a cut buffer lacks something that was announced and must be refused.
    for (size_t cut = 0; cut < good.size(); ++cut) {
      const std::vector<uint8_t> truncated(good.begin(), good.begin() + cut);
      EXPECT_FALSE(MessageCodec::Decode(truncated, limits).message) << MessageTypeName(m.type()) << " cut at " << cut;
    }
    for (int k = 0; k < 200; ++k) {
      auto bad = good;
      // The new byte may equal the old one or fall inside a payload, so a successful decode is
      // allowed here. What it yields must then encode again without trouble.
      bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
      const auto decoded = MessageCodec::Decode(bad, limits);
      if (decoded.message)
        MessageCodec::Encode(*decoded.message);  // must be usable
      else
        EXPECT_FALSE(decoded.error.empty());
    }
  }
  // Only the purely random buffers are counted, so more than 18000 of the 20000 must be refused.
  // This would expose a decoder that accepts almost anything.
  EXPECT_GT(rejected, total * 9 / 10);
}

}  // namespace
}  // namespace dd::net
