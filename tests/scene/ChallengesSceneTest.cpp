// The challenges on the real game scene, headless: the list opened from the menu, a
// challenge played to each grade by deciding its round through the table (discs pushed
// off outside a shot, as a knock-out would), the stars stored and what they open, the
// locked entries refused and the results kept when played again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "SceneSteps.h"
#include "audio_text/SoundSetup.h"
#include "match/SingleMatchController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/storage/MemoryPreferences.h"
#include "progression/GameData.h"
#include "scene/ChallengesController.h"
#include "scene/GameScene.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "table/Checker.h"
#include "ui/UIChallengeButton.h"
#include "ui/UIChallengesScreen.h"
#include "ui/UICustomButton.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIResultScreen.h"
#include "ui/UIUnlockDialog.h"

using namespace dd;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class ChallengesScene : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    LocalAnalytics::Install(engine, {.jsonLines = &analyticsLines});
    ASSERT_TRUE(test::StartHeadlessGame(engine, prefs, canvas, *audio, settings, renderer, input));
    controller = engine.FindObjectOfType<ChallengesController>();
    hub = engine.FindObjectOfType<GameController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(hub, nullptr);
    // A player past the tutorial's offer, which its own tests follow: the list opens
    // without the question over it.
    hub->data().tutorial.state = GameData::Tutorial::State::Skipped;
    controller->onChallengeResult.Subscribe([this](const ChallengesController::Result& r) { results.push_back(r); });
  }

  UIMainMenuScreen* Menu() { return engine.FindObjectOfType<UIMainMenuScreen>(); }
  UIChallengesScreen* List() { return controller->challengesScreen.get(); }
  SingleMatchController* Driver() { return controller->driver; }

  bool StepUntil(const std::function<bool()>& done, float seconds) { return test::StepUntil(engine, done, seconds); }
  void Tap(const Component& c) { test::Tap(engine, *input, c); }
  void OpenList() {
    Tap(*Menu()->challengesButton);
    ASSERT_TRUE(StepUntil([&] { return List()->show() && !List()->animating(); }, 3));
  }
  // Presses entry `index` of the list (turning the pages to it) and waits for its first turn.
  bool Play(int index) {
    UIChallengesScreen& list = *List();
    while (list.selectedPage() < index / list.buttonsPerPage()) Tap(*list.rightButton);
    Tap(*list.buttons[size_t(index % list.buttonsPerPage())]);
    return StepUntil([&] { return Driver()->turnOpen(); }, 10);
  }
  // Pushes `count` discs of `side` off the table (all with -1) and lets the driver see it.
  void PushOff(int side, int count = -1) {
    for (auto& c : Driver()->GetCheckers(side)) {
      if (count == 0) break;
      if (c && c->inGame()) {
        c->Move({0.0f, 0.5f, 40.0f}, Quaternion::identity());
        --count;
      }
    }
    engine.Frame(kFrame);
    engine.Frame(kFrame);
  }
  // Wins the round in play keeping `kept` discs (0: the round is lost).
  void Finish(int kept) {
    int own = static_cast<int>(Driver()->GetCheckers(0).size());
    if (kept > 0) {
      PushOff(0, own - kept);
      PushOff(1);
    } else {
      PushOff(0);
    }
  }
  bool ResultShown() {
    UIResultScreen* r = controller->resultScreen;
    return StepUntil([&] { return r && r->show(); }, Driver()->roundDelay + 2);
  }
  // The result screen's Next (true) or Replay (false).
  void Leave(bool next) {
    UIResultScreen& r = *controller->resultScreen;
    Tap(next ? *r.challenges.doneButton : *r.challenges.replayButton);
    engine.Frame(kFrame);
  }
  GameData& Data() { return hub->data(); }

  Log quiet{[](Log::Level, const std::string&) {}};
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  NullCanvasBackend canvas;
  GameSettings settings;
  MemoryPreferences prefs;
  Engine engine{Engine::Options{.seed = 3, .logSink = [](Log::Level, const std::string&) {}}};
  Input* input = nullptr;
  std::unique_ptr<Renderer> renderer;
  ChallengesController* controller = nullptr;
  GameController* hub = nullptr;
  std::vector<ChallengesController::Result> results;
  std::ostringstream analyticsLines;
};

}  // namespace

TEST_F(ChallengesScene, AFreshPlayerSeesTheFirstChallengeOpenAndTheRestLockedByStars) {
  EXPECT_FALSE(Menu()->challengesButton->disable());
  OpenList();
  UIChallengesScreen& list = *List();
  EXPECT_EQ(list.selectedPage(), 0);
  EXPECT_EQ(list.pagesCount(), 2);  // 20 challenges, 12 a page
  EXPECT_FALSE(list.leftButton->show());
  EXPECT_TRUE(list.rightButton->show());
  EXPECT_TRUE(list.buttons[0]->isOpen());
  for (size_t i = 1; i < list.buttons.size(); ++i) EXPECT_FALSE(list.buttons[i]->isOpen()) << i;
  // The last page holds the 8 left; its other entries are hidden.
  Tap(*list.rightButton);
  EXPECT_EQ(list.selectedPage(), 1);
  EXPECT_FALSE(list.rightButton->show());
  EXPECT_TRUE(list.buttons[7]->show());
  EXPECT_FALSE(list.buttons[8]->show());
  // The back button leads to the menu.
  Tap(*list.backButton);
  EXPECT_TRUE(StepUntil([&] { return Menu()->show() && !List()->show(); }, 2));
}

TEST_F(ChallengesScene, ALockedChallengeIsRefusedWithTheDialogAndStartsNothing) {
  OpenList();
  Tap(*List()->buttons[1]);  // needs 2 stars
  UIUnlockDialog& dialog = *controller->unlockDialog;
  ASSERT_TRUE(dialog.show());
  EXPECT_FALSE(controller->inGame());
  EXPECT_EQ(Driver()->match(), nullptr);
  Tap(*dialog.confirmButton);
  EXPECT_TRUE(StepUntil([&] { return !dialog.show(); }, 2));
  EXPECT_TRUE(List()->show());
  EXPECT_EQ(Driver()->match(), nullptr);
  EXPECT_TRUE(Data().challenges.list.empty());
}

// Challenge 0 has 4 discs a side and the points table 1, 2, 3, 4: the discs kept are the grade.
TEST_F(ChallengesScene, EachGradeStoresItsResultAndOpensWhatItsStarsReach) {
  struct Case {
    int kept;  // 0: the round lost
    int grade;
    int stars;
    std::vector<int> unlocked;
    bool nextOpen;  // challenge 1 (2 stars) open afterwards
  };
  const Case cases[] = {{0, 0, 0, {}, false}, {1, 1, 1, {}, false}, {2, 2, 2, {1}, true}, {4, 4, 4, {1, 2}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kept " + std::to_string(c.kept));
    Data().challenges.list.clear();
    results.clear();
    OpenList();
    ASSERT_TRUE(Play(0));
    EXPECT_TRUE(controller->inGame());
    Finish(c.kept);
    ASSERT_TRUE(ResultShown());
    EXPECT_FALSE(controller->inGame());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].grade, c.grade);
    EXPECT_EQ(results[0].stars, c.stars);
    EXPECT_EQ(results[0].unlocked, c.unlocked);
    // The stars fly to the panel's count one by one; reaching the first opened
    // challenge's requirement announces it once.
    UIResultScreen& result = *controller->resultScreen;
    UIPlayerPanel& panel = *hub->playerPanel;
    ASSERT_TRUE(StepUntil([&] { return panel.starsPanel.label->text() == std::to_string(c.stars); }, 6));
    EXPECT_EQ(Data().player.stars, 0) << "a landed star was paid as the player's own as well";
    EXPECT_EQ(hub->GetPoints(), c.stars);
    EXPECT_EQ(result.messageView.visible(), !c.unlocked.empty());
    if (!c.unlocked.empty()) {
      EXPECT_EQ(result.messageView.label->text(), "New challenge unlocked!");
    }
    // A loss stores nothing; any win stores its result, even grade 0 would.
    EXPECT_EQ(Data().challenges.IsChallengeCompleted(0), c.kept > 0);
    EXPECT_FLOAT_EQ(Data().challenges.GetResult(0), c.grade / 4.0f);
    // The stars are the results: the player's own stars are not paid as well.
    EXPECT_EQ(Data().player.stars, 0);
    EXPECT_EQ(hub->GetPoints(), c.stars);
    Leave(true);
    ASSERT_TRUE(StepUntil([&] { return List()->show(); }, 2));
    EXPECT_EQ(List()->buttons[1]->isOpen(), c.nextOpen);
    Tap(*List()->backButton);
    ASSERT_TRUE(StepUntil([&] { return Menu()->show(); }, 2));
  }
}

TEST_F(ChallengesScene, AWinThatOpensChallengesSendsItsStarsAndEachOpenedLevel) {
  OpenList();
  ASSERT_TRUE(Play(0));
  analyticsLines.str("");  // the app activation at start is not this test's
  Finish(4);               // 4 stars: challenges 1 and 2 open
  ASSERT_TRUE(ResultShown());
  std::vector<std::string> sent;
  std::istringstream lines(analyticsLines.str());
  for (std::string line; std::getline(lines, line);) {
    const auto e = nlohmann::json::parse(line);
    EXPECT_EQ(e["event"], "analytics");
    std::string text = e["name"].get<std::string>() + " " + e["value"].dump();
    for (const auto& [key, value] : e["parameters"].items()) text += " " + key + "=" + value.dump();
    sent.push_back(text);
  }
  const std::vector<std::string> expected{
      "fb_mobile_getting_experience 4.0",
      "fb_mobile_level_achieved 2.0 fb_level=2",
      "fb_mobile_achievement_unlocked 2.0 fb_description=\"Challenge 2\"",
      "fb_mobile_level_achieved 3.0 fb_level=3",
      "fb_mobile_achievement_unlocked 3.0 fb_description=\"Challenge 3\"",
  };
  EXPECT_EQ(sent, expected);
}

TEST_F(ChallengesScene, ADrawnRoundPlaysOnAndTheDecidingRoundIsGraded) {
  OpenList();
  ASSERT_TRUE(Play(0));
  // The person lets the turn run out; once the bot has struck, every disc of both
  // sides leaves the table during the shot: both cleared at rest is a draw, which does
  // not end a one-round match.
  ASSERT_TRUE(StepUntil([&] { return Driver()->turnOpen() && Driver()->turnSide() == 1; }, 30));
  ASSERT_TRUE(StepUntil([&] { return !Driver()->turnOpen(); }, 10));
  for (int side : {0, 1})
    for (auto& c : Driver()->GetCheckers(side))
      if (c) c->Move({0.0f, 0.5f, 40.0f}, Quaternion::identity());
  ASSERT_TRUE(StepUntil([&] { return Driver()->match()->round()->decided(); }, 10));
  EXPECT_EQ(Driver()->match()->round()->winner(), Match::Round::draw);
  ASSERT_TRUE(StepUntil([&] { return Driver()->match()->rounds.size() == 2 && Driver()->turnOpen(); }, 10));
  EXPECT_TRUE(results.empty());
  Finish(3);
  ASSERT_TRUE(ResultShown());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].grade, 3);
  EXPECT_EQ(results[0].stars, 3);
  EXPECT_FLOAT_EQ(Data().challenges.GetResult(0), 0.75f);
}

TEST_F(ChallengesScene, ReplayingEarnsOnlyTheStarsAboveTheBestAndNeverLowersIt) {
  OpenList();
  ASSERT_TRUE(Play(0));
  Finish(2);
  ASSERT_TRUE(ResultShown());
  struct Step {
    int kept, stars;
    float stored;
  };
  // Worse: nothing earned, the best kept; better: only the difference.
  const Step replays[] = {{1, 0, 0.5f}, {0, 0, 0.5f}, {3, 1, 0.75f}, {3, 0, 0.75f}};
  for (const Step& s : replays) {
    SCOPED_TRACE("kept " + std::to_string(s.kept));
    results.clear();
    Leave(false);  // replay
    ASSERT_TRUE(StepUntil([&] { return Driver()->turnOpen(); }, 10));
    Finish(s.kept);
    ASSERT_TRUE(ResultShown());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].stars, s.stars);
    EXPECT_FLOAT_EQ(Data().challenges.GetResult(0), s.stored);
  }
  EXPECT_EQ(hub->GetPoints(), 3);
  EXPECT_EQ(Data().challenges.list.size(), 1u);
}

TEST_F(ChallengesScene, TheListOpensOnTheNextChallengeToPlay) {
  OpenList();
  ASSERT_TRUE(Play(0));
  Finish(4);  // 4 stars: challenges 1 and 2 open
  ASSERT_TRUE(ResultShown());
  // Next focuses challenge 1, open and unplayed.
  EXPECT_EQ(controller->FindNextChallenge(0), 1);
  Leave(true);
  ASSERT_TRUE(StepUntil([&] { return List()->show(); }, 2));
  EXPECT_EQ(controller->FindNextChallenge(1), 2);
  // Past the last challenge the focus stays on it.
  EXPECT_EQ(controller->FindNextChallenge(19), 19);
  // Aborted from the pause menu: back on the list, nothing stored.
  ASSERT_TRUE(Play(1));
  Driver()->OnMenuClicked();
  Driver()->OnPauseCommand(SingleMatchController::PauseCommand::Quit);
  ASSERT_TRUE(StepUntil([&] { return List()->show(); }, 3));
  EXPECT_FALSE(Data().challenges.IsChallengeCompleted(1));
  EXPECT_FALSE(controller->inGame());
}

TEST_F(ChallengesScene, TheBotNeverWearsThePlayersSkin) {
  for (int skin : {0, 1, 2}) {
    SCOPED_TRACE("skin " + std::to_string(skin));
    Data().player.skin = skin;
    OpenList();
    ASSERT_TRUE(Play(0));
    UIGameScreen& game = *controller->gameScreen;
    EXPECT_EQ(game.scoreView.ownDisc->color, controller->skinColors.at(size_t(skin)));
    EXPECT_NE(game.scoreView.ownDisc->color, game.scoreView.opponentDisc->color);
    Driver()->OnMenuClicked();
    Driver()->OnPauseCommand(SingleMatchController::PauseCommand::Quit);
    ASSERT_TRUE(StepUntil([&] { return List()->show(); }, 3));
    Tap(*List()->backButton);
    ASSERT_TRUE(StepUntil([&] { return Menu()->show(); }, 2));
  }
}

TEST_F(ChallengesScene, ASidewaysDragTurnsThePageAndNeverStartsAChallenge) {
  OpenList();
  UIChallengesScreen& list = *List();
  auto corners = RectTransform::Ensure(list.buttons[1]->gameObject()).GetWorldCorners();
  const Vector2 from{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  auto drag = [&](float dx) {
    input->Push(InputEvent::Down(0, from));
    engine.Frame(kFrame);
    for (int s = 1; s <= 8; ++s) {
      input->Push(InputEvent::Move(0, from + Vector2{dx * s / 8, 0}));
      engine.Frame(kFrame);
    }
    input->Push(InputEvent::Up(0, from + Vector2{dx, 0}));
    engine.Frame(kFrame);
    engine.Frame(kFrame);
  };
  drag(-500);  // leftwards: the next page
  EXPECT_EQ(list.selectedPage(), 1);
  EXPECT_FALSE(list.rightButton->show());
  EXPECT_TRUE(list.leftButton->show());
  EXPECT_FALSE(list.buttons[8]->show());
  // Past the last page it stays there.
  drag(-500);
  EXPECT_EQ(list.selectedPage(), 1);
  drag(500);
  EXPECT_EQ(list.selectedPage(), 0);
  EXPECT_TRUE(list.buttons[8]->show());
  // A short drag settles back on the page it started from.
  drag(-60);
  EXPECT_EQ(list.selectedPage(), 0);
  EXPECT_FALSE(controller->inGame());
  EXPECT_FALSE(controller->unlockDialog->show());
  EXPECT_EQ(Driver()->match(), nullptr);
}
