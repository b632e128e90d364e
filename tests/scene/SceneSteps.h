#pragma once
#include <functional>

#include <memory>

#include "audio_text/SoundSetup.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PreferencesStore.h"
#include "scene/GameScene.h"
#include "ui/UIMainMenuScreen.h"

namespace dd::test {

// A headless game scene stepped as a person would play it: frames of a phone's 30 a
// second until something holds, and taps on a button's middle through the input queue.
inline constexpr float kSceneFrame = 1.0f / 30.0f;

inline bool StepUntil(Engine& engine, const std::function<bool()>& done, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kSceneFrame); ++i) {
    if (done()) return true;
    engine.Frame(kSceneFrame);
  }
  return done();
}

// Down and up on the middle, then two frames: one for the press, one for what it opened.
inline void Tap(Engine& engine, Input& input, const Component& c) {
  auto corners = RectTransform::Ensure(c.gameObject()).GetWorldCorners();
  Vector2 p{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  input.Push(InputEvent::Down(0, p));
  input.Push(InputEvent::Up(0, p));
  engine.Frame(kSceneFrame);
  engine.Frame(kSceneFrame);
}

// The whole game scene on headless backends over `prefs`, as the program brings it up
// for a run launched with `launch`; it starts loading with the next frame.
inline void InstallHeadlessGame(Engine& engine, PreferencesStore& prefs, CanvasBackend& canvas, AudioDevice& audio,
                                const GameSettings& settings, std::unique_ptr<Renderer>& renderer, Input*& input,
                                const LaunchOptions& launch = {}) {
  engine.services().Provide<PreferencesStore>(&prefs);
  input = &InputSystem::Install(engine, {.useSdl = false}).input();
  input->SetScreenSize(720, 1280);
  PhysicsWorld::Install(engine);
  renderer = Renderer::Install(engine, nullptr);
  CanvasSystem::Install(engine, canvas);
  InstallSound(engine, audio);
  RegisterGameScenes(engine, SceneConfig{}, settings, launch);
  engine.scenes().LoadSceneAsync(0);
}

// The same, stepped until the main menu shows; false when the menu never came.
inline bool StartHeadlessGame(Engine& engine, PreferencesStore& prefs, CanvasBackend& canvas, AudioDevice& audio,
                              const GameSettings& settings, std::unique_ptr<Renderer>& renderer, Input*& input) {
  InstallHeadlessGame(engine, prefs, canvas, audio, settings, renderer, input);
  return StepUntil(
      engine,
      [&] {
        UIMainMenuScreen* menu = engine.FindObjectOfType<UIMainMenuScreen>();
        return menu && menu->show();
      },
      5);
}

}  // namespace dd::test
