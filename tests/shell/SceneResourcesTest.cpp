/*
 * Checks that SceneResources reuses objects by template name until the scene changes, and that
 * QualityConfigure applies its values on activation. Callers deactivate an object before Push; Pop
 * then returns it moved but still inactive, or makes an active one when none is waiting.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "shell/QualityConfigure.h"
#include "shell/SceneResources.h"

using namespace dd;

TEST(SceneResources, SameNamedTemplatesShareOneFirstInFirstOutQueue) {
  Engine engine({.seed = 1});
  Template red{"Checker", {}}, blue{"Checker", {}};
  GameObject* a = SceneResources::Pop(engine, red, {}, Quaternion::identity());
  GameObject* b = SceneResources::Pop(engine, blue, {}, Quaternion::identity());
  ASSERT_TRUE(a && b && a != b);
  EXPECT_EQ(a->name(), "Checker");
  a->SetActive(false);
  SceneResources::Push(engine, *a);
  b->SetActive(false);
  SceneResources::Push(engine, *b);
  // Asking with blue returns the object made from red, since only the name picks the queue, and a
  // was pushed before b.
  GameObject* first = SceneResources::Pop(engine, blue, {1, 0, 0}, Quaternion::identity());
  EXPECT_EQ(first, a);
  EXPECT_FALSE(first->activeSelf());  // the caller activates it
  EXPECT_EQ(first->transform().position(), Vector3(1, 0, 0));
  EXPECT_EQ(SceneResources::Pop(engine, red, {}, Quaternion::identity()), b);
}

TEST(SceneResources, ASceneChangeStartsAFreshPool) {
  Engine engine({.seed = 1});
  engine.scenes().AddScene("Game", nullptr);
  Template item{"Dice", {}};
  GameObject* old = SceneResources::Pop(engine, item, {}, Quaternion::identity());
  old->SetActive(false);
  SceneResources::Push(engine, *old);
  // The reference turns false once its object is destroyed, where the raw pointer would just
  // dangle.
  Ref<GameObject> oldRef(old);
  engine.scenes().LoadSceneAsync(0);
  engine.Frame(0.01f);
  EXPECT_FALSE(oldRef);
  GameObject* fresh = SceneResources::Pop(engine, item, {}, Quaternion::identity());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->activeSelf());
  EXPECT_EQ(SceneResources::current(engine).pooledCount("Dice"), 0u);
}

TEST(QualityConfigure, AppliesFrameRateAndQualityWhenCreated) {
  Engine engine({.seed = 1});
  int applied = -1;
  engine.application().onQualityChanged = [&](int level) { applied = level; };
  GameObject& go = engine.CreateGameObject("Quality");
  // Kept inactive until both fields are set, so that activation applies 60 and 3 rather than the
  // defaults.
  go.SetActive(false);
  auto& q = go.AddComponent<QualityConfigure>();
  q.targetFrameRate = 60;
  q.qualityLevel = 3;
  go.SetActive(true);
  EXPECT_EQ(engine.application().targetFrameRate(), 60);
  EXPECT_EQ(applied, 3);
}
