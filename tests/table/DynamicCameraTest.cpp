/*
 * Puts a pivot-and-camera rig on a bare engine and checks that it frames the table, backs away for
 * far drag points and glides when turned. SetBasePosition measures the view into baseArea and sets
 * localPosition; UpdateArea then moves that position out for a far point and ResetArea puts it
 * back, while Frame carries out resizes and turns. Tests on the Rig fixture call Build first,
 * because the camera and rig pointers are null until then. The area test needs no engine and feeds
 * hand-made edges straight to GetScale and GetWidth.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundSynth.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "table/DynamicCamera.h"
#include "table/MenuAnimation.h"

using namespace dd;

namespace {

// A rig as the scene builds it: a pivot at the table centre with the camera as its
// child, looking 60 degrees down.
class Rig : public ::testing::Test {
 protected:
  // Each call replaces the engine, so pointers taken from an earlier Build are dead; camera and
  // rig are reassigned here for that reason. The engine owns the objects, not the fixture.
  void Build(int width, int height) {
    engine = std::make_unique<Engine>(Engine::Options{.seed = 1});
    GameObject& pivotObject = engine->CreateGameObject("CameraPivot");
    GameObject& cameraObject = engine->CreateGameObject("TableCamera", &pivotObject.transform());
    cameraObject.transform().SetLocalRotation(Quaternion::Euler(60, 0, 0));
    camera = &cameraObject.AddComponent<Camera>();
    camera->fieldOfView = 45.0f;
    camera->SetScreenSize(width, height);
    rig = &pivotObject.AddComponent<DynamicCamera>();
    rig->gameCamera = camera;
    rig->cameraTransform = &cameraObject.transform();
    rig->pivot = &pivotObject.transform();
    rig->baseOffset = 0.2f;
  }

  std::unique_ptr<Engine> engine;
  Camera* camera = nullptr;
  DynamicCamera* rig = nullptr;
};

}  // namespace

TEST_F(Rig, WholeTableIsInViewInPortraitAndLandscape) {
  const Vector3 corners[] = {{-0.6f, 0, -0.4f}, {0.6f, 0, -0.4f}, {-0.6f, 0, 0.4f}, {0.6f, 0, 0.4f}};
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}, std::pair{2400, 1080}}) {
    Build(w, h);
    // The argument is the diagonal of the 1.2 by 0.8 table whose corners are listed above, about
    // 1.442. Other tests pass it rounded to 1.44.
    rig->SetBasePosition(std::sqrt(1.2f * 1.2f + 0.8f * 0.8f));
    EXPECT_GT(rig->baseArea.distance, 0.0f);
    for (Vector3 c : corners) {
      Vector3 s = camera->WorldToScreenPoint(c);
      EXPECT_GT(s.z, 0.0f) << w << "x" << h;  // in front of the camera
      EXPECT_GE(s.x, 0.0f) << w << "x" << h;
      EXPECT_LE(s.x, static_cast<float>(w)) << w << "x" << h;
      EXPECT_GE(s.y, 0.0f) << w << "x" << h;
      EXPECT_LE(s.y, static_cast<float>(h)) << w << "x" << h;
    }
    EXPECT_GT(rig->baseArea.top.y, 0.0f);
    EXPECT_GT(rig->baseArea.bottom.y, 0.0f);
  }
}

TEST_F(Rig, DragPointsInsideKeepTheBaseDistanceAndFarPointsBackOff) {
  Build(720, 1280);
  rig->SetBasePosition(1.44f);
  Vector3 base = rig->localPosition;
  rig->UpdateArea({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(rig->localPosition, base);
  rig->UpdateArea({0.0f, 0.0f, rig->baseArea.top.y * 2.0f});  // twice the far edge, straight ahead
  // With x at 0 only the depth counts, so the scale is 2 and the position vector doubles in
  // length.
  EXPECT_NEAR(rig->localPosition.magnitude(), base.magnitude() * 2.0f, 1e-3f);
  rig->UpdateArea({5, 0, 5});
  rig->ResetArea();
  EXPECT_EQ(rig->localPosition, base);
}

TEST_F(Rig, ANewWindowSizeMeasuresTheViewAgainAndZeroSizeIsSkipped) {
  Build(720, 1280);
  rig->SetBasePosition(1.44f);
  float portrait = rig->baseArea.distance;
  camera->SetScreenSize(1280, 720);
  engine->Frame(1.0f / 30);
  EXPECT_GT(rig->baseArea.distance, 0.0f);
  EXPECT_NE(rig->baseArea.distance, portrait);
  float landscape = rig->baseArea.distance;
  camera->SetScreenSize(0, 0);  // minimised: ignored by the camera, nothing re-measured
  engine->Frame(1.0f / 30);
  EXPECT_EQ(rig->baseArea.distance, landscape);
}

TEST(DynamicCameraArea, ScaleOnAndAroundTheNearEdge) {
  // The near edge lies at z = -2 with half-width 1, the far edge at z = 4 with half-width 2. At z
  // = 1 the half-width is 1.5, so x = 3 there gives 3 / 1.5 = 2.
  DynamicCamera::Area area{50, 3, {2, 4}, {1, 2}};
  EXPECT_FLOAT_EQ(area.GetScale({10, 0, -2}), 1.0f);   // exactly on the near edge, any x
  EXPECT_FLOAT_EQ(area.GetScale({3, 0, -2.5f}), 3.0f);  // in front and wide: max(1.25, 3)
  // Depth wins here: 3 / 2 = 1.5 against 0.5 / 1 = 0.5.
  EXPECT_FLOAT_EQ(area.GetScale({0.5f, 0, -3}), 1.5f);
  EXPECT_FLOAT_EQ(area.GetScale({0, 0, 1}), 1.0f);
  EXPECT_FLOAT_EQ(area.GetWidth(1.0f), 1.5f);  // halfway between the edges
  EXPECT_FLOAT_EQ(area.GetScale({3, 0, 1}), 2.0f);
}

TEST_F(Rig, LargeTurnsPlayTheSoundAndTheGlideFollowsTheTarget) {
  Build(720, 1280);
  auto audio = AudioDevice::Open(false, [](const std::string&) {});
  rig->soundEffect = SoundEffect::Make(*audio, 1, {SoundSynth::CameraWhoosh()}, {1, 1});
  rig->SetRotation(Quaternion::Euler(0, 30, 0));
  EXPECT_EQ(rig->soundEffect.audioSourceIndex(), 0);
  rig->SetRotation(Quaternion::Euler(0, 61, 0));  // 31 degrees from the target
  EXPECT_EQ(rig->soundEffect.audioSourceIndex(), 1);

  rig->SetBasePosition(1.44f);
  rig->animationSpeed = 100.0f;  // k >= 1: the targets are reached in one frame
  engine->Frame(1.0f / 30);
  EXPECT_EQ(rig->pivot->localRotation(), Quaternion::Euler(0, 61, 0));
  // A turn while a slow glide is under way moves on towards the new target, no jump.
  rig->animationSpeed = 2.0f;
  rig->Rotate({0, 90, 0});
  // One frame at speed 2 covers about 2 / 30 of the 90 degrees, some 6 degrees, so a result under
  // 10 shows a glide and not a jump.
  engine->Frame(1.0f / 30);
  float done = Quaternion::Angle(rig->pivot->localRotation(), Quaternion::Euler(0, 61, 0));
  EXPECT_GT(done, 0.0f);
  EXPECT_LT(done, 10.0f);
}

TEST_F(Rig, MenuAnimationTurnsOnlyWhilePlaying) {
  Build(720, 1280);
  auto& menu = rig->gameObject().AddComponent<MenuAnimation>();
  menu.dynamicCamera = rig;
  menu.rotation = {0, 10, 0};
  engine->Frame(0.25f);
  EXPECT_EQ(rig->localRotation, Quaternion::identity());
  menu.Play();
  engine->Frame(0.25f);
  // 10 degrees a second for 0.25 s gives 2.5. The check reads the rig's target and not the pivot,
  // so the glide does not blur the number.
  EXPECT_NEAR(Quaternion::Angle(rig->localRotation, Quaternion::identity()), 2.5f, 0.01f);
  menu.Stop();
  engine->Frame(0.25f);
  EXPECT_NEAR(Quaternion::Angle(rig->localRotation, Quaternion::identity()), 2.5f, 0.01f);
}
