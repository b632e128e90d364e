// What the misbehaving peer sends is bad in exactly the one way its kind is named for.
#include "online/PeerMisbehaviour.h"

#include <gtest/gtest.h>

#include <string>

#include "online/TurnPlayer.h"

namespace dd::test {
namespace {

using Kind = PeerMisbehaviour::Kind;

TEST(PeerMisbehaviour, EachBrokenRecordingBreaksTheOneRuleItIsNamedFor) {
  constexpr size_t kPieces = 6;
  constexpr int32_t kStruck = 1, kTheirs = 3;
  struct Row {
    Kind kind;
    const char* refusal;  // empty: it decodes, and only the piece is wrong
  };
  const Row rows[] = {
      {Kind::RecordingLength, "the bytes end inside"},
      {Kind::RecordingActor, "actor 200 of 6 pieces"},
      {Kind::RecordingTimes, "is not after"},
      {Kind::RecordingPiece, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(PeerMisbehaviour::Info(row.kind).name);
    std::string error;
    const auto frames =
        TurnPlayer::Decode(PeerMisbehaviour::BrokenRecording(row.kind, kStruck, kTheirs), kPieces, &error);
    if (*row.refusal) {
      EXPECT_FALSE(frames);
      EXPECT_NE(error.find(row.refusal), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(frames) << error;
    EXPECT_EQ((*frames)[kTheirs].size(), 2u) << "a well-formed shot of the other side's piece";
    EXPECT_TRUE((*frames)[kStruck].empty());
  }
}

}  // namespace
}  // namespace dd::test
