// The room service as the online drivers need it: the largest turn and the end of a
// turn get through in one piece, with the service's own defaults.
#include "online/OnlineTraffic.h"

#include <string>
#include <vector>

#include "match/BotMatchHarness.h"
#include "online/OnlineFixture.h"
#include "platform/net/protocol/MessageCodec.h"

namespace dd::test {
namespace {

TEST(OnlineTraffic, TheLargestTableOfTheSettingsIsWithinWhatTheLimitsAreSizedFor) {
  Engine quiet{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
  const auto assets = BotMatchHarness::LoadAssets(std::string(DD_SOURCE_DIR) + "/assets", quiet.log());
  ASSERT_FALSE(assets.settings.multiplayer.checkers.empty());
  for (int32_t perSide : assets.settings.multiplayer.checkers) EXPECT_LE(2 * perSide, OnlineTraffic::kMaxPieces);
  const server::ServerOptions defaults;
  // The call's own framing (method, view, metadata, the sender's stamp) comes on top.
  constexpr size_t kCallFraming = 256;
  EXPECT_GE(defaults.maxMessageBytes, OnlineTraffic::LargestRecording() + kCallFraming);
  EXPECT_GE(net::MessageCodec::ForServerLimit(defaults.maxMessageBytes).maxBin, OnlineTraffic::LargestRecording());
  EXPECT_GE(defaults.burst, OnlineTraffic::EndOfTurnMessages());
}

TEST_F(OnlineFixture, TheLargestRecordingAndAWholeEndOfTurnInOneFrameGetThroughUnrefused) {
  auto [a, b] = Pair();
  std::vector<net::RefuseCode> refused;
  a->controller->onRefused.Subscribe(
      [&](net::MessageType, net::RefuseCode code, const std::string&) { refused.push_back(code); });
  a->controller->SendDataToOthers(8, std::vector<uint8_t>(OnlineTraffic::LargestRecording(), 0x5a));
  const int records = OnlineTraffic::EndOfTurnMessages() - 1;
  for (int i = 0; i < records; ++i) a->controller->SendDataToOthers(7, std::vector<uint8_t>(29, 1));
  a->controller->SendToAll(1, 0);
  ASSERT_TRUE(FrameUntil([&] { return b->data.size() == static_cast<size_t>(records) + 1 && !b->commands.empty(); }));
  FrameFor(0.1);
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(b->data[0].size, OnlineTraffic::LargestRecording());
  EXPECT_TRUE(a->InRoom());
  EXPECT_TRUE(b->InRoom());
}

}  // namespace
}  // namespace dd::test
