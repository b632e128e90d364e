// `--replay FILE` in the window, headless here: the kept turn laid out on the game's
// table instead of the menus and played again and again.
#include <gtest/gtest.h>

#include "online/TurnPlayer.h"
#include "scene/GameSceneFixture.h"
#include "scene/KeptTurnView.h"
#include "shell/GameController.h"
#include "table/Checker.h"
#include "ui/UIMainMenuScreen.h"

using namespace dd;

namespace {

// Two pieces a side on the "Two Rows" layout; the first slides 0.15 along x in three
// updates.
TurnRecord SlideOfTheFirstPiece() {
  TurnRecord r;
  r.level = 1;
  for (Vector3 p :
       {Vector3(-2.1f, 0.5f, -4.0f), Vector3(-0.7f, 0.5f, -4.0f), Vector3(2.1f, 0.5f, 4.0f), Vector3(0.7f, 0.5f, 4.0f)})
    r.pieces.push_back({TurnPlayer::PoseOf(p, Quaternion::identity()), true});
  for (int t = 0; t < 3; ++t) TurnPlayer::KeyFrame::Create(0, t, {50, 0, 0, 0, 0, 0, 0}).Pack(r.recording);
  return r;
}

class KeptTurnScene : public test::GameSceneFixture {
 protected:
  void SetUp() override {
    LaunchOptions launch;
    launch.keptTurn = SlideOfTheFirstPiece();
    Launch(launch);
  }
};

TEST_F(KeptTurnScene, TheTurnIsPlayedAgainAndAgainOnTheTableWithTheMenusAway) {
  KeptTurnView* view = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (view = engine.FindObjectOfType<KeptTurnView>()) && view->replays() > 0; }, 5.0f));
  GameController* hub = engine.FindObjectOfType<GameController>();
  ASSERT_NE(hub, nullptr);
  StepUntil([] { return false; }, 0.5f);
  ASSERT_TRUE(hub->mainMenuScreen.get());
  EXPECT_FALSE(hub->mainMenuScreen->show()) << "the menu stays away";
  auto slid = [&] {
    for (Checker* c : engine.FindObjectsOfType<Checker>())
      if (c->gameObject().activeSelf() && c->id == 0 && c->type() == 0) return c->position().x;
    return 0.0f;
  };
  EXPECT_FLOAT_EQ(slid(), -1.95f) << "the whole slide, its last key frame included";
  ASSERT_TRUE(StepUntil([&] { return view->replays() >= 3; }, 3 * (KeptTurnView::kPauseSeconds + 1.0f)));
  int active = 0;
  for (Checker* c : engine.FindObjectsOfType<Checker>()) active += c->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 4) << "each replay lays the same four pieces out, none left behind";
}

}  // namespace
