#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "shell/SceneResources.h"
#include "ui/UIParticle.h"
#include "ui/UIParticlesAnimation.h"

namespace dd {
namespace {

Template Icon(const std::string& name) {
  return {name, [](GameObject& go) {
            auto& rect = go.AddComponent<RectTransform>();
            auto& particle = go.AddComponent<UIParticle>();
            particle.particleTransform = &rect;
          }};
}

// An animation with two icon types flying from (0, 0) to counters at (300, 0) and
// (0, 300), each flight taking exactly one second of game time.
class ParticleFlight : public ::testing::Test {
 protected:
  ParticleFlight() {
    anim.lifeTime = {1.0f, 1.0f};
    anim.spread = 100.0f;
    for (int type = 0; type < 2; ++type) {
      auto& target = engine.CreateGameObject("Counter" + std::to_string(type));
      target.transform().SetPosition(type == 0 ? Vector3{300, 0, 0} : Vector3{0, 300, 0});
      anim.elements.push_back({&target, Icon("Icon" + std::to_string(type))});
    }
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine.Frame(0.05f);
  }

  std::vector<std::string> log;
  // Before the engine: its teardown lands the icons still in flight, which pay into it.
  std::vector<int> heard;
  Engine engine{Engine::Options{.seed = 3, .logSink = [this](Log::Level, const std::string& l) { log.push_back(l); }}};
  GameObject& screen = engine.CreateGameObject("Screen");
  UIParticlesAnimation& anim = screen.AddComponent<UIParticlesAnimation>();
};

TEST_F(ParticleFlight, EachIconPaysOnArrivalInOrderAndGoesBackToThePool) {
  anim.Play(0, 3, [&](int k) { heard.push_back(k); });
  EXPECT_EQ(anim.pendingCount(), 3);
  Run(0.9f);
  EXPECT_TRUE(heard.empty()) << "nothing is paid before the icons land";
  Run(0.2f);
  EXPECT_EQ(heard, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(anim.pendingCount(), 0);
  EXPECT_EQ(SceneResources::current(engine).pooledCount("Icon0"), 3u);
  Run(1.0f);
  EXPECT_EQ(heard.size(), 3u);

  // The pooled icons are reused, not copied again.
  const size_t objects = engine.objectCount();
  anim.Play(0, 3, [&](int k) { heard.push_back(k); });
  EXPECT_EQ(engine.objectCount(), objects);
}

TEST_F(ParticleFlight, IconsCurveOutAlongTheirSpreadAndLandOnTheTarget) {
  anim.Play(0, 1, nullptr);
  GameObject* icon = screen.transform().GetChild(0) ? &screen.transform().GetChild(0)->gameObject() : nullptr;
  ASSERT_NE(icon, nullptr);
  Run(0.5f);
  // On a quadratic curve from (0, 0) through a control point 100 units out in a random
  // direction to (300, 0): at t the point is 2t(1 - t) * control + t^2 * target.
  auto offCourse = [&](float t) {
    return (icon->transform().position() - Vector3{300 * t * t, 0, 0}).magnitude() / (2 * t * (1 - t));
  };
  EXPECT_NEAR(offCourse(0.5f), 100.0f, 1.0f);
  Run(0.45f);
  EXPECT_NEAR(offCourse(0.95f), 100.0f, 1.0f);
}

TEST_F(ParticleFlight, IconsFlyOnGameTimeAndStopWhileTheGameIsFrozen) {
  anim.Play(0, 2, [&](int k) { heard.push_back(k); });
  engine.SetTimeScale(0.0f);
  Run(2.0f);
  EXPECT_TRUE(heard.empty());
  engine.SetTimeScale(1.0f);
  Run(1.05f);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ParticleFlight, FlushLandsEveryPendingIconExactlyOnce) {
  std::vector<int> types;
  anim.Play(std::vector<int>{1, 0, 1}, [&](int k) { heard.push_back(k); });
  Run(0.3f);
  anim.Flush();
  EXPECT_EQ(heard, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(anim.pendingCount(), 0);
  Run(2.0f);
  anim.Flush();
  EXPECT_EQ(heard.size(), 3u) << "a flushed icon never lands a second time";
}

TEST_F(ParticleFlight, SceneEndAndSwitchOffPayWhatIsStillInTheAir) {
  // Switched off (its panel hidden by deactivation): paid at once, not lost.
  anim.Play(0, 2, [&](int k) { heard.push_back(k); });
  screen.SetActive(false);
  EXPECT_EQ(heard.size(), 2u);
  screen.SetActive(true);

  // Destroyed with its scene: the icons end in the same pass, and are still paid once.
  heard.clear();
  anim.Play(1, 3, [&](int k) { heard.push_back(k); });
  Run(0.2f);
  engine.Destroy(screen);
  engine.Frame(0.05f);
  EXPECT_EQ(heard, (std::vector<int>{0, 1, 2}));
}

TEST_F(ParticleFlight, QuitLandsPendingIcons) {
  int paid = 0;
  anim.Play(0, 4, [&](int) { ++paid; });
  engine.Frame(0.05f);
  engine.Shutdown();
  EXPECT_EQ(paid, 4);
}

TEST_F(ParticleFlight, PerSourceFlightsReportTheirTypesAndBadIndicesAreClampedOnce) {
  for (int s = 0; s < 3; ++s) {
    auto& star = engine.CreateGameObject("Star" + std::to_string(s));
    star.transform().SetPosition({float(s) * 50, 0, 0});
    anim.sources.push_back(&star);
  }
  anim.Play(1, 3, {0, 1}, [&](int type) { heard.push_back(type); });
  EXPECT_EQ(anim.pendingCount(), 4);
  Run(1.1f);
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<int>{0, 0, 1, 1}));

  heard.clear();
  log.clear();
  anim.Play(2, 9, {1, 7, 7}, [&](int type) { heard.push_back(type); });
  EXPECT_EQ(anim.pendingCount(), 1) << "source 2 only; type 7 has no element";
  EXPECT_EQ(log.size(), 2u) << "one line for the sources, one for the unknown type";
  anim.Play(3, 3, {0}, [&](int type) { heard.push_back(type); });
  anim.Play(0, 0, [&](int k) { heard.push_back(k); });
  EXPECT_EQ(anim.pendingCount(), 1);
  Run(1.1f);
  EXPECT_EQ(heard, (std::vector<int>{1}));
}

}  // namespace
}  // namespace dd
