/*
 * Plays bursts of a six-piece particle effect and reads the pool directly to check colours, launch
 * directions, motion, layering and the end of a burst. The fixture gives lifetime and speed ranges
 * with equal ends (1 s, 100 units per second) and a start radius of 10, so positions can be worked
 * out by hand. Single tests then set the damping curve, gravity or fan angle they need before
 * calling Play.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/UIParticleSystem.h"

namespace dd {
namespace {

class Confetti : public ::testing::Test {
 protected:
  Confetti() {
    back = &engine.CreateGameObject("Back", &screen.transform()).AddComponent<RectTransform>();
    front = &engine.CreateGameObject("Front", &screen.transform()).AddComponent<RectTransform>();
    fx.background = back;
    fx.foreground = front;
    fx.prefab = {"Piece", [](GameObject& go) { go.AddComponent<Image>(); }};
    fx.count = 6;
    fx.colors = {Color::red(), Color::green(), Color::blue()};
    fx.time = {1.0f, 1.0f};
    fx.velocity = {100.0f, 100.0f};
    fx.radius = 10.0f;
  }

  // Declared before the engine, whose log sink writes into it, so it is built first and destroyed
  // last.
  std::vector<std::string> log;
  Engine engine{Engine::Options{.seed = 5, .logSink = [this](Log::Level, const std::string& l) { log.push_back(l); }}};
  GameObject& screen = engine.CreateGameObject("Screen");
  RectTransform* back = nullptr;
  RectTransform* front = nullptr;
  UIParticleSystem& fx = screen.AddComponent<UIParticleSystem>();
};

std::string Key(Color c) { return std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b); }

TEST_F(Confetti, ColourBagUsesEveryColourEquallyAndTheFanSpansTheAngle) {
  fx.angle = 90.0f;
  fx.damping = AnimationCurve::Constant(0, 1, 0);  // pure launch velocity
  // Six pieces and three colours give two of each per burst; repeating it shows that the shares
  // stay equal from one burst to the next.
  for (int burst = 0; burst < 4; ++burst) {
    fx.Play();
    std::map<std::string, int> uses;
    for (const auto& p : fx.pool()) ++uses[Key(p.image->color)];
    EXPECT_EQ(uses.size(), 3u);
    for (auto& [colour, n] : uses) EXPECT_EQ(n, 2) << colour;
  }
  // Piece 0 leaves 45 degrees left of up, the last one 45 - 5 * 15 = 30 degrees right.
  const auto& pool = fx.pool();
  // The step is 90 / 6 = 15 degrees, angle over count, so no piece sits on the right edge at -45.
  // A positive signed angle is to the left.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), pool.front().position()), 45.0f, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), pool.back().position()), -30.0f, 1e-3f);
  EXPECT_NEAR(pool.front().position().magnitude(), 10.0f, 1e-3f);
  engine.Frame(0.1f);
  EXPECT_NEAR(pool.front().position().magnitude(), 20.0f, 1e-2f) << "moved by velocity x dt once";
}

TEST_F(Confetti, RestartClearsTheRunningBurstSoNoPieceMovesTwice) {
  fx.damping = AnimationCurve::Constant(0, 1, 0);
  fx.Play();
  // After 0.5 s the pieces are 60 units out. A restart brings them back to 10, and one 0.1 s frame
  // takes them to 20; a piece updated twice would read 30 with a timer of 0.2.
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  fx.Play();
  EXPECT_EQ(fx.activeCount(), 6u);
  for (const auto& p : fx.pool()) {
    EXPECT_FLOAT_EQ(p.timer, 0.0f);
    EXPECT_TRUE(p.background);
    EXPECT_EQ(p.transform->parentRect(), back);
  }
  engine.Frame(0.1f);
  for (const auto& p : fx.pool()) {
    EXPECT_NEAR(p.timer, 0.1f, 1e-5f);
    EXPECT_NEAR(p.position().magnitude(), 20.0f, 1e-2f);
  }
}

TEST_F(Confetti, PiecesFallIntoTheForegroundBlendToGravityAndEnd) {
  fx.angle = 0.0f;                                 // all straight up
  fx.damping = AnimationCurve::Linear(0, 0, 1, 1);  // launch velocity -> gravity over the life
  fx.gravity = {0.0f, -300.0f};
  fx.Play();
  engine.Frame(0.1f);
  for (const auto& p : fx.pool()) EXPECT_TRUE(p.background) << "still rising";
  for (int i = 0; i < 4; ++i) engine.Frame(0.1f);
  // From life 0.25 on (100 -> -300 blended) the pieces go down and come to the front.
  for (const auto& p : fx.pool()) {
    EXPECT_FALSE(p.background);
    EXPECT_EQ(p.transform->parentRect(), front);
  }
  // Eleven frames in all make 1.1 s, past the 1 s lifetime. The pooled objects stay, but inactive.
  for (int i = 0; i < 6; ++i) engine.Frame(0.1f);
  EXPECT_EQ(fx.activeCount(), 0u);
  EXPECT_FALSE(fx.enabled()) << "idle between bursts";
  for (const auto& p : fx.pool()) EXPECT_FALSE(p.gameObject->activeSelf());
}

TEST_F(Confetti, PausedGameHoldsThePiecesAndNoColoursLogsOnce) {
  fx.colors.clear();
  fx.Play();
  // Counts the whole log: one line for the burst, not one per piece.
  EXPECT_EQ(log.size(), 1u);
  const Vector2 start = fx.pool().front().position();
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  EXPECT_EQ(fx.pool().front().position(), start);
  EXPECT_EQ(fx.activeCount(), 6u);
}

}  // namespace
}  // namespace dd
