#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/SystemLanguage.h"

using namespace dd;

TEST(Transform, ReparentingKeepsTheWorldPose) {
  Engine engine({.seed = 1});
  GameObject& parent = engine.CreateGameObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = engine.CreateGameObject("child");
  child.transform().SetPosition({1, 2, 3});
  child.transform().SetParent(&parent.transform());
  EXPECT_EQ(child.transform().position(), Vector3(1, 2, 3));
  parent.transform().SetPosition({20, 0, 0});
  EXPECT_EQ(child.transform().position(), Vector3(11, 2, 3));
  Vector3 local = parent.transform().InverseTransformPoint({5, 5, 5});
  EXPECT_EQ(parent.transform().TransformPoint(local), Vector3(5, 5, 5));
  // Directions turn but do not scale.
  EXPECT_EQ(parent.transform().TransformDirection(Vector3::forward()), Vector3::right());
  child.transform().SetParent(nullptr);
  EXPECT_EQ(child.transform().position(), Vector3(11, 2, 3));
}

TEST(Transform, LookAtItsOwnPositionLeavesTheRotation) {
  Engine engine({.seed = 1});
  GameObject& go = engine.CreateGameObject("x");
  go.transform().SetRotation(Quaternion::Euler(0, 30, 0));
  go.transform().LookAt(go.transform().position());
  EXPECT_EQ(go.transform().rotation(), Quaternion::Euler(0, 30, 0));
}

TEST(SystemLanguage, LocalesMapToLanguagesAndCMeansNone) {
  struct Case { const char* locale; SystemLanguage expected; };
  const Case cases[] = {{"ru_RU.UTF-8", SystemLanguage::Russian}, {"ja", SystemLanguage::Japanese},
                        {"en-GB", SystemLanguage::English},       {"C", SystemLanguage::Unknown},
                        {"POSIX", SystemLanguage::Unknown},       {"", SystemLanguage::Unknown}};
  for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.expected) << c.locale;
}
