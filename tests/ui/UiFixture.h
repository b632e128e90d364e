/*
 * Lets tests drive the UI by queueing input events and stepping the engine by hand. Tap and
 * BackKey push a press and its release, then run one frame; longer waits go through Frames. Engine
 * log lines collect in a vector that tests can inspect.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UiTheme.h"

namespace dd {

// A headless UI: canvas system with the null backend, a portrait phone screen, the
// screen stack on a plain root object and the game's theme.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture()
      : engine(Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) { log.push_back(l); }}),
        system(CanvasSystem::Install(engine, backend)),
        input(*engine.services().Get<Input>()),
        theme(UiTheme::Default()),
        root(engine.CreateGameObject("UI").transform()),
        navigation(BuildNavigation(engine, root)) {
    input.SetScreenSize(720, 1280);
  }

  void Frame(float dt = 1.0f / 30) { engine.Frame(dt); }
  void Frames(float seconds, float dt = 1.0f / 30) {
    // The small tolerance keeps float rounding in t from adding an extra frame: 0.1 seconds at the
    // default step runs 3 frames. Zero seconds runs none, and dt must be positive or the loop
    // won't end.
    for (float t = 0; t + 1e-4f < seconds; t += dt) Frame(dt);
  }
  static Vector2 CenterOf(const Component& c) {
    // Corners 0 and 2 are used as diagonal opposites, so their average is the centre.
    auto corners = RectTransform::Ensure(c.gameObject()).GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  void Tap(Vector2 p) {
    input.Push(InputEvent::Down(0, p));
    input.Push(InputEvent::Up(0, p));
    Frame();
  }
  void Tap(const Component& c) { Tap(CenterOf(c)); }
  void BackKey() {
    input.Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
    input.Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
    Frame();
  }

  // Declaration order matters: log and backend must outlive engine, whose sink writes to log, and
  // the references below are initialised from engine.
  std::vector<std::string> log;
  NullCanvasBackend backend;
  Engine engine;
  CanvasSystem& system;
  Input& input;
  UiTheme theme;
  Transform& root;
  UINavigationController& navigation;
};

}  // namespace dd
