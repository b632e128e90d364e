#pragma once
// The game scene built headless as the program builds it (null renderer and canvas,
// silent audio, memory preferences, a 720x1280 screen), started with a run's launch
// options and stepped with a fixed frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "audio_text/SoundSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/GameScene.h"
#include "shell/GameSettings.h"

namespace dd::test {

class GameSceneFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 30.0f;

  void Launch(const LaunchOptions& launch) {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    engine.services().Provide<PreferencesStore>(&prefs);
    InputSystem::Install(engine, {.useSdl = false}).input().SetScreenSize(720, 1280);
    PhysicsWorld::Install(engine);
    renderer = Renderer::Install(engine, nullptr);
    CanvasSystem::Install(engine, canvas);
    InstallSound(engine, *audio);
    RegisterGameScenes(engine, SceneConfig{}, settings, launch);
    engine.scenes().LoadSceneAsync(0);
  }
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      engine.Frame(kFrame);
    }
    return done();
  }

  Log quiet{[](Log::Level, const std::string&) {}};
  GameSettings settings;
  MemoryPreferences prefs;
  NullCanvasBackend canvas;
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine engine{Engine::Options{.seed = 9, .logSink = [](Log::Level, const std::string&) {}}};
  std::unique_ptr<Renderer> renderer;
};

}  // namespace dd::test
