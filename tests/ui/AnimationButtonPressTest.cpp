/*
 * Presses and releases a button through its own calls and checks how the attached swell changes
 * the x scale of the button's rectangle. The fixture puts all three components on one object and
 * runs one frame before a test begins. The tests then step the engine by hand, so elapsed time is
 * the sum of the frame lengths they pass in.
 */
#include <gtest/gtest.h>

#include "platform/canvas/Button.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/UICustomButton.h"
#include "ui/UIScaleButtonAnimation.h"

namespace dd {
namespace {

class ButtonPress : public ::testing::Test {
 protected:
  ButtonPress() {
    auto& go = engine.CreateGameObject("Button");
    rect = &go.AddComponent<RectTransform>();
    button = &go.AddComponent<UICustomButton>();
    swell = &go.AddComponent<UIScaleButtonAnimation>();
    swell->button = button;
    swell->rectTransform = rect;
    engine.Frame(1.0f / 60);  // starts: the swell hears the button from here on
  }
  float width() const { return rect->transform().localScale().x; }

  Engine engine{Engine::Options{.seed = 1}};
  RectTransform* rect = nullptr;
  UICustomButton* button = nullptr;
  UIScaleButtonAnimation* swell = nullptr;
};

TEST_F(ButtonPress, SwellsAndSettlesWithoutOvershootEvenWhilePaused) {
  engine.SetTimeScale(0.0f);  // the pause menu
  button->OnPress();
  float last = width();
  // Thirty frames of 1/60 s make 0.5 s of real time. The time scale is zero, so a swell that ran
  // on game time would stay at 1 and fail the check after the loop.
  for (int i = 0; i < 30; ++i) {
    engine.Frame(1.0f / 60);
    EXPECT_GE(width(), last);
    EXPECT_LE(width(), 1.05f + 1e-6f) << "critically damped: no overshoot from rest";
    last = width();
  }
  EXPECT_NEAR(width(), 1.05f, 1e-3f);
  EXPECT_FLOAT_EQ(rect->transform().localScale().z, 1.0f);

  button->OnRelease();
  for (int i = 0; i < 30; ++i) {
    engine.Frame(1.0f / 60);
    EXPECT_LE(width(), last);
    EXPECT_GE(width(), 1.0f - 1e-6f);
    last = width();
  }
  EXPECT_NEAR(width(), 1.0f, 1e-3f);
}

TEST_F(ButtonPress, ProgressDoesNotDependOnTheFrameRate) {
  button->OnPress();
  for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 30);  // 0.1 s in long frames
  const float coarse = width();
  button->OnRelease();
  // One full second lets the width fall back to rest, so the second press starts from the same
  // state as the first and the two widths can be compared.
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);
  button->OnPress();
  for (int i = 0; i < 12; ++i) engine.Frame(1.0f / 120);  // 0.1 s in short frames
  EXPECT_NEAR(width(), coarse, 2e-3f);
  EXPECT_GT(coarse, 1.04f) << "about settled after two smoothing times";
}

TEST_F(ButtonPress, ADisabledButtonDoesNotSwell) {
  button->SetDisable(true);
  button->OnPress();
  for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(width(), 1.0f);
  EXPECT_FALSE(swell->isPressed());
}

}  // namespace
}  // namespace dd
