#pragma once
// The game scene built headless as the program builds it (SceneSteps), started with a
// run's launch options, for the tests of runs that play instead of the menus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/SceneSteps.h"
#include "shell/GameSettings.h"

namespace dd::test {

class GameSceneFixture : public ::testing::Test {
 protected:
  void Launch(const LaunchOptions& launch) {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    InstallHeadlessGame(engine, prefs, canvas, *audio, settings, renderer, input, launch);
  }
  bool StepUntil(const std::function<bool()>& done, float seconds) { return test::StepUntil(engine, done, seconds); }

  Log quiet{[](Log::Level, const std::string&) {}};
  GameSettings settings;
  MemoryPreferences prefs;
  NullCanvasBackend canvas;
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine engine{Engine::Options{.seed = 9, .logSink = [](Log::Level, const std::string&) {}}};
  std::unique_ptr<Renderer> renderer;
  Input* input = nullptr;
};

}  // namespace dd::test
