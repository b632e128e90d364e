/*
 * Exercises the screens around a match: the game screen with its timer, messages, score and round
 * banner, the pause menu and the waiting screen. A builder makes each screen under the fixture's
 * root, the test shows it and lets frames pass, and the checks read label texts, fill amounts,
 * boxes or recorded callbacks. Countdowns run on the engine's scaled time, so setting the time
 * scale to 0 stands for a paused game. Game and pause screens share one navigation stack, where
 * showing one hides the other.
 */
#include "UiFixture.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "ui/UIBoosterButton.h"
#include "ui/UICustomButton.h"
#include "ui/UIGameScreen.h"
#include "ui/UIInputSurface.h"
#include "ui/UIMessageView.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UIPauseScreen.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UIWaitingScreen.h"

namespace dd {
namespace {

class Hud : public UiFixture {
 protected:
  // Reads the label itself, so the timer tests compare the text on display and not the inner
  // clock.
  std::string Shown(const UIGameScreen& s) const { return s.timerView.label->text(); }
};

TEST_F(Hud, TurnTimerCountsWholeSecondsOnScaledTimeWithRingAndStages) {
  UIGameScreen& screen = BuildGameScreen(engine, root, theme);
  screen.Show(false);
  screen.timerView.Show(15.0f);
  EXPECT_EQ(Shown(screen), "15");
  EXPECT_FLOAT_EQ(screen.timerView.radial->fillAmount, 1.0f);
  Frame(0.1f);
  // 14.9 s are left and the label still reads 15: the display rounds up to whole seconds.
  EXPECT_EQ(Shown(screen), "15");
  Frames(0.9f, 0.05f);  // frames longer than a third of a second are cut short
  EXPECT_EQ(Shown(screen), "14");
  // The ring shows the share of the starting time that is left, here 14 of 15.
  EXPECT_NEAR(screen.timerView.radial->fillAmount, 14.0f / 15, 1e-4f);

  engine.time().timeScale = 0;
  Frames(3.0f);
  EXPECT_EQ(Shown(screen), "14") << "a paused game freezes the display";
  engine.time().timeScale = 1;

  // Stages ordered 10 / 5 / 0: green above 10 s, yellow from 5, red below.
  struct Case {
    float t;
    Color c;
  };
  for (Case c : {Case{12, theme.timerCalm}, Case{7, theme.timerHurry}, Case{3, theme.timerLast}}) {
    screen.timerView.Show(c.t);
    EXPECT_EQ(screen.timerView.label->color, c.c) << c.t;
  }
  screen.timerView.colorStages.clear();
  // With no stages to choose from, the colour falls back to white.
  EXPECT_EQ(screen.timerView.ColorFor(4), Color::white());
}

TEST_F(Hud, TickSoundsForEveryValueFromTheBorderDownAndStopsAtZero) {
  UIGameScreen& screen = BuildGameScreen(engine, root, theme);
  screen.Show(false);
  screen.timerView.soundBorder = 3;
  screen.timerView.Show(5.0f);
  // tickSounds is a running total, so the checks below compare against this starting value.
  int before = screen.timerView.tickSounds();
  Frames(1.05f, 0.05f);
  EXPECT_EQ(Shown(screen), "4");
  // 3.95 s are left and the label reads 4, which is above the border of 3, so no tick has sounded
  // yet.
  EXPECT_EQ(screen.timerView.tickSounds(), before);
  // Runs well past the end of the countdown, to show that the value stays at 0 and the ticks stop
  // with it.
  Frames(6.0f, 0.05f);
  EXPECT_EQ(Shown(screen), "0");
  EXPECT_EQ(screen.timerView.tickSounds() - before, 4) << "3, 2, 1 and 0";
  EXPECT_TRUE(screen.timerView.visible()) << "0 stays until hidden";

  // A hidden screen does not run its timer; a non-positive start shows 0 next frame.
  screen.timerView.Show(-0.5f);
  EXPECT_EQ(Shown(screen), "0");
  screen.timerView.Show(1.5f);
  screen.SetShow(false);
  Frames(1.0f);
  // 1.5 s rounds up to 2. Had the hidden screen kept counting, 0.5 s would be left and the label
  // would read 1.
  EXPECT_EQ(Shown(screen), "2");
}

TEST_F(Hud, GameScreenShowResetsItsPartsAndMenuComesFromButtonOrBackKey) {
  UIGameScreen& screen = BuildGameScreen(engine, root, theme);
  int menus = 0, boosters = 0;
  screen.onMenuClicked.Subscribe([&] { ++menus; });
  screen.onBoosterClicked = [&] { ++boosters; };
  // A message and a timer are started before the screen is shown, so the checks after Show prove
  // that it clears leftovers from earlier play.
  screen.messageView->Show("Your turn");
  screen.timerView.Show(10);
  screen.Show(true);
  EXPECT_TRUE(screen.show());
  EXPECT_FALSE(screen.messageView->shown());
  EXPECT_FALSE(screen.timerView.visible());
  EXPECT_FALSE(screen.timerView.active());
  EXPECT_FALSE(screen.boosterButton->show()) << "no boosters yet";
  // The flag passed to Show decides whether the space for the opponent is active: true switches it
  // on, false off.
  EXPECT_TRUE(screen.opponentSpace->activeSelf());
  screen.Show(false);
  EXPECT_FALSE(screen.opponentSpace->activeSelf());
  Frame();

  Tap(*screen.menuButton);
  BackKey();
  EXPECT_EQ(menus, 2);
  // Taking the menu button away also silences the back key, so the count stays at 2.
  screen.SetShowMenuButton(false);  // the match is decided
  BackKey();
  EXPECT_EQ(menus, 2);

  // Presses off the buttons reach the table's surface, presses on them never do.
  std::vector<int> downs;
  screen.inputSurface->onPointerDown.Subscribe([&](int id, Vector2) { downs.push_back(id); });
  Tap({360, 640});
  // The false here does not hide the button: the tap below still reaches it and counts one
  // booster.
  screen.boosterButton->Show(false);
  Frame();
  Tap(*screen.boosterButton);
  // The one press heard is the tap in the middle of the table; the booster button kept the other
  // for itself.
  EXPECT_EQ(downs.size(), 1u);
  EXPECT_EQ(boosters, 1);
}

// The score chip stands in the corner the opponent's panel takes in an online match:
// there it moves clear of the panel and of the turn message, upright and sideways,
// and returns to its own corner for a local match.
TEST_F(Hud, TheScoreChipStandsClearOfTheOpponentsPanelAndTheTurnMessage) {
  UIGameScreen& screen = BuildGameScreen(engine, root, theme);
  UIOpponentPanel& panel = BuildOpponentPanel(engine, root, theme);
  // Gives an object's box in world space. Corners 0 and 2 are opposite each other, and taking the
  // minimum and maximum makes the result independent of which comes first.
  auto box = [](GameObject& g) {
    auto c = RectTransform::Ensure(g).GetWorldCorners();
    return Rect::MinMaxRect(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                            std::max(c[0].y, c[2].y));
  };
  // True when the boxes do not overlap on at least one axis; boxes that just touch count as apart.
  auto apart = [](Rect a, Rect b) {
    return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
  };
  // Both shapes use the same screen and panel, so the second pass also starts from the place the
  // first one restored.
  for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    input.SetScreenSize(width, height);
    screen.Show(false);
    Frame();
    // The chip's place in a local match, taken before the opponent's space is switched on and
    // compared again at the end of the pass.
    const Rect alone = box(screen.scoreView.chip->gameObject());
    screen.Show(true);
    panel.Show();
    screen.scoreView.Show(0, 0, "first to 1");
    // A long time keeps the message up while the boxes are measured.
    screen.messageView->Show("Opponent's turn", 60.0f);
    Frame();
    const Rect chip = box(screen.scoreView.chip->gameObject());
    const Rect goal = box(screen.scoreView.goal->gameObject());
    const Rect message = box(screen.messageView->text->gameObject());
    const Rect opponent = box(panel.avatarView->transform().parent()->gameObject());
    EXPECT_TRUE(apart(chip, opponent) && apart(goal, opponent)) << "under the opponent's panel";
    EXPECT_TRUE(apart(chip, message) && apart(goal, message)) << "off the turn message's line";
    // Guards the test itself: if the chip's own corner did not meet the panel, the checks above
    // would pass without the chip moving.
    EXPECT_FALSE(apart(alone, opponent)) << "the chip's own corner is the panel's";
    screen.Show(false);
    Frame();
    EXPECT_EQ(box(screen.scoreView.chip->gameObject()), alone) << "back in its own corner";
  }
}

TEST_F(Hud, GameScreenIsRememberedPerEngine) {
  UIGameScreen& mine = BuildGameScreen(engine, root, theme);
  Engine other(Engine::Options{.seed = 2});
  // A lookup on an engine with no game screen gives null, even though another engine already has
  // one.
  EXPECT_EQ(UIGameScreen::Find(other), nullptr);
  UIGameScreen& theirs = BuildGameScreen(other, other.CreateGameObject("UI").transform(), theme);
  // Building the second screen must not replace the first: each engine finds its own.
  EXPECT_EQ(UIGameScreen::Find(engine), &mine);
  EXPECT_EQ(UIGameScreen::Find(other), &theirs);
}

TEST_F(Hud, MessageLineCallsBackOnceAfterItsTime) {
  UIGameScreen& screen = BuildGameScreen(engine, root, theme);
  int calls = 0;
  screen.messageView->Show("Round 2", 1.0f, [&] { ++calls; });
  Frames(0.9f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(screen.messageView->shown());
  // 1.2 s have now passed in total, so the line has ended. The further 2 s below show that the
  // callback is not repeated.
  Frames(0.3f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(screen.messageView->shown());
  Frames(2.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(Hud, RoundBannerGoesAfterItsGameTimeWhileTheScoreStays) {
  UIGameScreen& screen = BuildGameScreen(engine, root, theme);
  screen.Show(false);
  EXPECT_FALSE(screen.scoreView.visible());  // no match has set a score yet
  EXPECT_FALSE(screen.roundView.visible());
  screen.scoreView.Show(2, 1, "first to 3");
  EXPECT_EQ(screen.scoreView.label->text(), "2 : 1");
  EXPECT_EQ(screen.scoreView.goal->text(), "first to 3");

  screen.roundView.Show("You take the round!", 1.0f);
  EXPECT_EQ(screen.roundView.banner.label->text(), "You take the round!");
  engine.time().timeScale = 0.0f;  // paused: the banner waits
  Frames(2.0f);
  EXPECT_TRUE(screen.roundView.visible());
  engine.time().timeScale = 1.0f;
  Frames(0.9f);
  EXPECT_TRUE(screen.roundView.visible());
  Frames(0.2f);
  EXPECT_FALSE(screen.roundView.visible());

  // The next round's screen drops a banner still up, never the score.
  screen.roundView.Show("Drawn round", 5.0f);
  // No frame passes between the two calls, so it is Show that removes the banner and not its 5 s
  // running out.
  screen.Show(false);
  EXPECT_FALSE(screen.roundView.visible());
  EXPECT_TRUE(screen.scoreView.visible());
  EXPECT_EQ(screen.scoreView.own(), 2);
}

TEST_F(Hud, PauseMenuReportsCommandsAndSizesForTwoOrThreeButtons) {
  UIGameScreen& game = BuildGameScreen(engine, root, theme);
  UIPauseScreen& pause = BuildPauseScreen(engine, root, theme);
  EXPECT_EQ(pause.header->text(), "Pause");
  game.Show(false);
  std::vector<UIPauseScreen::Command> heard;
  auto record = [&](UIPauseScreen::Command c) { heard.push_back(c); };

  // The second argument decides whether Restart is offered. The same callback is handed over with
  // each Show and reports commands into one list.
  pause.Show(record, false);
  EXPECT_TRUE(pause.show());
  EXPECT_FALSE(game.show());
  EXPECT_FALSE(pause.restartButton->show());
  // The size for two buttons, kept to compare with the three-button menu, which must be taller.
  Vector2 small = pause.background.transform->size();
  Frame();
  Tap(*pause.resumeButton);
  Tap(*pause.quitButton);
  BackKey();
  using C = UIPauseScreen::Command;
  // The back key on the pause menu means Resume, hence the third entry.
  EXPECT_EQ(heard, (std::vector<C>{C::Resume, C::Quit, C::Resume}));
  EXPECT_TRUE(pause.show()) << "the driver decides what shows next";

  pause.Show(record, true);
  EXPECT_TRUE(pause.restartButton->show());
  EXPECT_GT(pause.background.transform->size().y, small.y);
  Frame();
  Tap(*pause.restartButton);
  EXPECT_EQ(heard.back(), C::Restart);

  // Resuming shows the game screen again without stacking it twice.
  game.Show(false);
  EXPECT_TRUE(game.show());
  EXPECT_FALSE(pause.show());
  // The game screen was still on the stack under the pause menu; showing it goes back to it and
  // drops the menu, leaving one entry.
  EXPECT_EQ(navigation.stack().size(), 1u);

  std::vector<int> sound;
  pause.soundsPanel->Init(1, [&](int v) { sound.push_back(v); }, {"Off", "Sfx", "All"});
  pause.Show(record, false);
  Frame();
  Tap(*pause.soundsPanel->buttons[2]);
  // Init with 1 reports nothing, otherwise a 1 would stand before the 2 that comes from tapping
  // the third button.
  EXPECT_EQ(sound, std::vector<int>{2});
}

TEST_F(Hud, PauseSchemeMissingKeepsSizeWithOneLogLine) {
  UIPauseScreen& pause = BuildPauseScreen(engine, root, theme);
  // Leaves a single size scheme, so the one that Show looks for is absent. The menu must then keep
  // its size and log the fact once.
  pause.background.schemes.resize(1);
  Vector2 before = pause.background.transform->size();
  pause.Show([](UIPauseScreen::Command) {}, false);
  EXPECT_EQ(pause.background.transform->size(), before);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("scheme") != l.npos; }), 1);
}

TEST_F(Hud, WaitingScreenSearchingCountdownAndPictures) {
  UIWaitingScreen& waiting = BuildWaitingScreen(engine, root, theme);
  waiting.Show("Searching");
  EXPECT_TRUE(waiting.show());
  EXPECT_TRUE(waiting.button->disable()) << "nothing to cancel";
  EXPECT_EQ(waiting.label.label->text(), "Searching");
  EXPECT_TRUE(waiting.animationView.isPlaying());
  int cancels = 0;
  waiting.Show("Searching", [&] { ++cancels; });
  // Passing a callback is what enables the button; the call without one left it disabled.
  EXPECT_FALSE(waiting.button->disable());
  Frame();
  Tap(*waiting.button);
  EXPECT_EQ(cancels, 1);

  // The pictures fill in turn, the current one in front.
  Frames(1.0f);
  int current = waiting.animationView.imageIndex();
  Image& front = *waiting.animationView.images[size_t(current)];
  // The last sibling is drawn after the others, so being last under the parent means being in
  // front.
  EXPECT_EQ(front.transform().GetSiblingIndex(), front.transform().parent()->childCount() - 1);

  // A countdown of 2 s with picture 1; {0} in the text is replaced by the current count.
  waiting.Show("Starting in {0}", 2.0f, 1);
  EXPECT_FALSE(waiting.animationView.isPlaying());
  Image& picked = *waiting.animationView.images[1];
  EXPECT_FLOAT_EQ(picked.fillAmount, 1.0f);
  EXPECT_EQ(picked.transform().GetSiblingIndex(), picked.transform().parent()->childCount() - 1);
  EXPECT_TRUE(waiting.button->disable());
  std::vector<std::string> shown{waiting.timerView.label->text()};
  // 90 frames of 1/30 s make 3 s, enough for the 2 s countdown to finish. A text is recorded when
  // it differs from the last one, so the list holds the sequence without repeats.
  for (int i = 0; i < 90; ++i) {
    Frame(1.0f / 30);
    if (waiting.timerView.label->text() != shown.back()) shown.push_back(waiting.timerView.label->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Starting in 4", "Starting in 3", "Starting in 2", "Starting in 1",
                                             "Starting in 0"}));

  waiting.Show();
  EXPECT_FALSE(waiting.label.visible());
  EXPECT_EQ(waiting.timerView.count(), 0);
}

// The plain screen has nothing to cancel: no blank button, and none that takes taps,
// whether it is the first thing shown or follows a search that could be cancelled.
TEST_F(Hud, PlainWaitingScreenShowsNoCancelButton) {
  for (bool afterSearch : {false, true}) {
    SCOPED_TRACE(afterSearch ? "after a search" : "first shown");
    UIWaitingScreen& waiting = BuildWaitingScreen(engine, root, theme);
    int cancels = 0;
    if (afterSearch) waiting.Show("Searching", [&] { ++cancels; });
    waiting.Show();
    Frame();
    EXPECT_FALSE(waiting.button->show());
    // Taps the spot where the hidden button lies, to show that it takes no presses as well as not
    // being visible.
    Tap(*waiting.button);
    EXPECT_EQ(cancels, 0);
    waiting.Show("Searching", [&] { ++cancels; });
    EXPECT_TRUE(waiting.button->show()) << "searching brings it back";
    Frame();
    Tap(*waiting.button);
    EXPECT_EQ(cancels, 1);
    // Takes this turn's screen off the stack and switches it off, because the next turn builds
    // another under the same root. Its callback also refers to this turn's `cancels`, which goes
    // out of scope here.
    navigation.Pop();
    waiting.gameObject().SetActive(false);
  }
}

TEST_F(Hud, WaitingPictureOutOfRangeIsClampedWithOneLogLine) {
  UIWaitingScreen& waiting = BuildWaitingScreen(engine, root, theme);
  waiting.Show("Go", 1.0f, 9, 2);
  // Index 9 is cut back to the last picture, index 3.
  EXPECT_EQ(waiting.animationView.imageIndex(), 3);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("picture 9") != l.npos; }),
            1);
  waiting.Show("{0}", 1.0f, 0, 0);
  EXPECT_EQ(waiting.timerView.label->text(), "0") << "no steps: over at once, no division";
}

}  // namespace
}  // namespace dd
