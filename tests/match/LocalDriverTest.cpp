#include "match/LocalDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "audio_text/SoundSetup.h"
#include "match/BotMatchHarness.h"
#include "match/Player.h"
#include "match/SingleMatchController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "table/Dice.h"
#include "table/Playground.h"

namespace dd {
namespace {

// The driver as the local modes build it, on a silent sound device: the dice that
// decide who begins wear their sides' colours and make their noises.
TEST(LocalDriverDice, EachSidesDieWearsItsColourAndTheThrowIsHeard) {
  auto audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine engine{Engine::Options{.seed = 4, .logSink = [](Log::Level, const std::string&) {}}};
  PhysicsWorld::Install(engine);
  InstallSound(engine, *audio);
  PlaygroundDesign design;
  design.layouts.push_back(PlaygroundDesign::DefaultClassic());
  Playground& table = BotMatchHarness::BuildTable(engine, design, CheckerTemplate::Design{});
  const std::vector<Color> skins = {{0.9f, 0.9f, 0.9f}, {0.8f, 0.1f, 0.1f}, {0.1f, 0.2f, 0.8f}};
  SingleMatchController& driver = LocalDriver::Build(engine, skins);
  DiceController& dice = *driver.diceController;

  MatchController::Config config;
  config.checkers = 2;
  SingleMatchController::Players players = {std::make_shared<Player>(0, 2), std::make_shared<Player>(1, 1)};
  driver.Init(
      config, &table, [](MatchController::State, const Match&) {}, players);

  std::vector<Dice*> thrown = engine.FindObjectsOfType<Dice>();
  ASSERT_EQ(thrown.size(), 2u);
  std::sort(thrown.begin(), thrown.end(),
            [](Dice* a, Dice* b) { return a->transform().position().x < b->transform().position().x; });
  // Die 0 drops on the left and stands for side 0 (skin 2), die 1 for side 1 (skin 1).
  for (int side = 0; side < 2; ++side) {
    const Mesh* mesh = thrown[static_cast<size_t>(side)]->view.meshFilter->mesh().get();
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->colors.empty());
    EXPECT_EQ(mesh->colors.front(), skins[static_cast<size_t>(players[static_cast<size_t>(side)]->skin)]);
  }
  EXPECT_EQ(dice.soundEffect.audioSourceIndex(), 1);  // the tumble, once for the throw

  for (int i = 0; i < 60 * 30 && !driver.match()->round(); ++i) engine.Frame(1.0f / 30);
  ASSERT_NE(driver.match()->round(), nullptr);
  EXPECT_EQ(dice.soundEffect.audioSourceIndex(), dice.throws());
  for (Dice* die : thrown) EXPECT_GT(die->soundEffect.audioSourceIndex(), 0);  // it clacked as it landed
}

}  // namespace
}  // namespace dd
