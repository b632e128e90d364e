/*
 * Drives the result screen on a headless canvas: tests call its Show overloads, invoke button
 * clicks directly and step frames, then read back panels, labels, images and callback values. The
 * plain, challenge and online overloads lead to the tutorial, challenges and multiplayer panels.
 * Flying icons and the rank bar both report through callbacks, whose values the tests collect in
 * one list, so order and repeats show up. Tests that call Show more than once rely on the next
 * call replacing what the former one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/CanvasFixture.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UICustomButton.h"
#include "ui/UINavigationController.h"
#include "ui/UIParticlesAnimation.h"
#include "ui/UIResultScreen.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {

// The shipped screen on a headless canvas, shown through a screen stack. Without a
// localiser every tag reads as itself, so button texts show which tag was used.
class ResultScreen : public CanvasFixture {
 protected:
  // Members are initialised in the order they are declared, so the theme and the navigation exist
  // before the screen that is built from them. The frame at the end runs before the test body.
  ResultScreen()
      : theme(UiTheme::Default()),
        nav(engine.CreateGameObject("Navigation").AddComponent<UINavigationController>()),
        screen(BuildResultScreen(engine, theme, nullptr, &nav)) {
    Frame();
  }
  std::string TextOf(const Ref<UICustomButton>& b) const {
    return b->gameObject().GetComponentInChildren<Text>()->text();
  }
  void Run(float seconds) {
    // The small margin stops rounding in the summed time from adding a step: 0.2 s gives four
    // frames, and 0 gives none.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine.Frame(0.05f);
  }
  int panelsShown() const {
    return screen.tutorial.visible() + screen.challenges.visible() + screen.multiplayer.visible();
  }
  float fill() const { return screen.multiplayer.rankView.bar.view->fillAmount; }
  std::string rankText() const { return screen.multiplayer.rankView.label.view->text(); }

  // The screen's pictures of one name (under a parent of a given name), shown or not.
  std::vector<Image*> Pictures(const std::string& name, const std::string& parent = "") const {
    std::vector<Image*> found;
    // Passing true also finds images on inactive objects, so a test can fetch a picture once and
    // follow it as it is hidden and shown.
    for (Image* image : screen.gameObject().GetComponentsInChildren<Image>(true)) {
      const Transform* up = image->transform().parent();
      if (image->gameObject().name() != name) continue;
      if (parent.empty() || (up && up->gameObject().name() == parent)) found.push_back(image);
    }
    return found;
  }
  // How much of its rectangle's width an image covers on screen.
  static float DrawnWidth(const Image& image) {
    float width = image.rectTransform().rect().width;
    return image.type == Image::Type::Filled ? width * image.fillAmount : width;
  }

  UiTheme theme;
  UINavigationController& nav;
  UIResultScreen& screen;
  std::vector<int> heard;
};

TEST_F(ResultScreen, EachOutcomeShowsExactlyItsPanel) {
  screen.messageView.Show("news");
  screen.Show("Draw!", [] {});
  EXPECT_TRUE(screen.show());
  EXPECT_TRUE(screen.tutorial.visible());
  EXPECT_EQ(panelsShown(), 1);
  EXPECT_FALSE(screen.messageView.visible()) << "the news line is hidden whenever a panel is shown";
  EXPECT_EQ(screen.tutorial.header.label->text(), "Draw!");
  EXPECT_EQ(TextOf(screen.tutorial.button), "Next");

  screen.Show("Great!", 0.5f, "tip", 0, {}, nullptr, nullptr);
  EXPECT_TRUE(screen.challenges.visible());
  EXPECT_EQ(panelsShown(), 1);
  EXPECT_EQ(screen.challenges.tips->text(), "tip");
  EXPECT_EQ(TextOf(screen.challenges.replayButton), "Replay");
  EXPECT_EQ(TextOf(screen.challenges.doneButton), "Next");

  struct Online {
    bool victory;
    std::string header;
  };
  for (const Online& c : {Online{true, "Victory"}, Online{false, "Loss"}}) {
    screen.Show(c.victory, "+100", 3, {0.2f, 0.4f}, nullptr, [] {});
    EXPECT_TRUE(screen.multiplayer.visible());
    EXPECT_TRUE(screen.multiplayer.active);
    EXPECT_EQ(panelsShown(), 1);
    EXPECT_EQ(screen.multiplayer.winView.visible(), c.victory);
    EXPECT_EQ(screen.multiplayer.loseView.visible(), !c.victory);
    EXPECT_EQ(screen.multiplayer.header.label->text(), c.header);
    EXPECT_EQ(screen.multiplayer.rewardLabel->text(), "+100");
    EXPECT_EQ(TextOf(screen.multiplayer.doneButton), "Next");
  }
  // The overload without a reward has to clear the +100 left by the calls above.
  screen.Show(false, 3, {0.2f, 0.4f}, nullptr, [] {});
  EXPECT_EQ(screen.multiplayer.rewardLabel->text(), "");
  // A given header always comes with the win trophy.
  screen.Show("Tournament won", "+5 000", {}, nullptr, 3, {0.2f, 0.4f}, nullptr, [] {});
  EXPECT_EQ(screen.multiplayer.header.label->text(), "Tournament won");
  EXPECT_TRUE(screen.multiplayer.winView.visible());

  screen.Show("Next step", [] {});
  EXPECT_FALSE(screen.multiplayer.active) << "the rank view stops with its panel";
  // Repeated Show calls have left one entry in the stack: the screen is not pushed again for each
  // result.
  EXPECT_EQ(nav.stack().size(), 1u);
}

TEST_F(ResultScreen, ButtonsReportToTheirPanelsCallbacks) {
  std::vector<std::string> said;
  screen.Show("t", [&] { said.push_back("plain"); });
  screen.tutorial.button->onClick().Invoke();
  // The flag separates the two buttons: false from replay, true from done.
  screen.Show("g", 1.0f, "", 0, {}, nullptr, [&](bool next) { said.push_back(next ? "next" : "replay"); });
  screen.challenges.replayButton->onClick().Invoke();
  screen.challenges.doneButton->onClick().Invoke();
  screen.Show(true, 1, {0, 0}, nullptr, [&] { said.push_back("online"); });
  screen.multiplayer.doneButton->onClick().Invoke();
  EXPECT_EQ(said, (std::vector<std::string>{"plain", "replay", "next", "online"}));
}

TEST_F(ResultScreen, ChallengeStarsFillAndNewOnesFlyOffTheLastFilledIcons) {
  UIParticlesAnimation& flights = *screen.challenges.animation;
  screen.Show(
      "ok", 0.5f, "", 0, {0}, [&](int t) { heard.push_back(t); }, nullptr);
  EXPECT_EQ(flights.pendingCount(), 0) << "no points, no flights";
  auto filled = [&] {
    int n = 0;
    for (auto& icon : screen.challenges.progressView.icons)
      n += icon->color == screen.challenges.progressView.filledColor;
    return n;
  };
  // A quarter of the progress stands for one icon: 0.5 fills two, and 0.75 below fills three.
  EXPECT_EQ(filled(), 2);

  screen.Show(
      "ok", 0.75f, "", 2, {0, 1}, [&](int t) { heard.push_back(t); }, nullptr);
  EXPECT_EQ(filled(), 3);
  // Two new stars take the last two of the three filled icons, and each sends one icon of type 0
  // and one of type 1: 2 * 2 = 4.
  EXPECT_EQ(flights.pendingCount(), 4) << "icons 1 and 2, one star and one coin each";
  Run(1.2f);
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(ResultScreen, RankViewCountsRanksAsTheBarPassesThem) {
  // Set before Show, which starts the bar. From 0.4 to 1.7 in 2 s, the halfway point is 1.05: one
  // whole rank is passed and the bar shows the remaining 0.05. At the end 1.7 leaves 0.7, still
  // one rank.
  screen.multiplayer.rankView.bar.time = 2.0f;
  screen.Show(
      true, 7, {0.4f, 1.7f}, [&](int gained) { heard.push_back(gained); }, [] {});
  // No frame has run since Show, so the start rank and fill are set by the call itself.
  EXPECT_EQ(rankText(), "7");
  EXPECT_FLOAT_EQ(fill(), 0.4f);
  Run(1.0f);
  EXPECT_NEAR(fill(), 0.05f, 0.02f);
  EXPECT_EQ(heard, (std::vector<int>{1}));
  EXPECT_EQ(rankText(), "8");
  Run(1.2f);
  EXPECT_NEAR(fill(), 0.7f, 1e-4f);
  EXPECT_EQ(heard, (std::vector<int>{1}));
  EXPECT_FALSE(screen.multiplayer.rankView.animating());
}

TEST_F(ResultScreen, RankViewEdgeCases) {
  struct Case {
    const char* name;
    float barTime;
    Range::Float progress;
    float frame;
    // Values expected from the callback: a running total, so three ranks passed in one frame give
    // 1, 2, 3.
    std::vector<int> ranks;
    float endFill;
  };
  // Each case must finish in its single frame. The middle one takes 0.3 s against a bar time of
  // 0.2 s; 3.5 passes 1, 2 and 3, leaves a fill of 0.5 and turns rank 2 into 5. Equal ends finish
  // despite the 2 s bar time, since there is nothing to move.
  const Case cases[] = {
      {"no change", 2.0f, {0.5f, 0.5f}, 0.05f, {}, 0.5f},
      {"several ranks in one long frame", 0.2f, {0.2f, 3.5f}, 0.3f, {1, 2, 3}, 0.5f},
      {"bar time 0 ends at once", 0.0f, {0.3f, 1.25f}, 0.05f, {1}, 0.25f},
  };
  for (const Case& c : cases) {
    heard.clear();
    screen.multiplayer.rankView.bar.time = c.barTime;
    screen.Show(
        false, 2, c.progress, [&](int gained) { heard.push_back(gained); }, [] {});
    engine.Frame(c.frame);
    EXPECT_EQ(heard, c.ranks) << c.name;
    EXPECT_NEAR(fill(), c.endFill, 1e-4f) << c.name;
    EXPECT_FALSE(screen.multiplayer.rankView.animating()) << c.name;
    EXPECT_EQ(rankText(), std::to_string(2 + int(c.ranks.size()))) << c.name;
  }
}

TEST_F(ResultScreen, PrizesFlyOnWhileHiddenAndClosingPaysTheRestExactlyOnce) {
  screen.Show(
      true, "+300", {1, 1, 0}, [&](int k) { heard.push_back(k); }, 1, {0, 0}, nullptr, [] {}, true);
  screen.SetShow(false);  // another screen covers it: the icons still land
  Run(1.2f);
  EXPECT_EQ(heard, (std::vector<int>{0, 1, 2}));

  heard.clear();
  // A second burst, closed after 0.2 s while icons are in flight: Close has to pay them at once
  // and in order. The later frames and CompleteRewards must add nothing.
  screen.Show(
      true, "+300", {1, 1, 0}, [&](int k) { heard.push_back(k); }, 1, {0, 0}, nullptr, [] {}, true);
  Run(0.2f);
  screen.Close();
  EXPECT_EQ(heard, (std::vector<int>{0, 1, 2}));
  Run(2.0f);
  screen.CompleteRewards();
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_FALSE(screen.show());
}

// The prize box shows only with a prize, and the bar's highlight lies on the filled
// part only, while the bar fills and once it has stopped.
TEST_F(ResultScreen, PrizeBoxAndBarShineShowOnlyWhatIsThere) {
  std::vector<Image*> box = Pictures("RewardPill");
  ASSERT_EQ(box.size(), 1u);
  screen.Show(true, 12, {0.1f, 0.8f}, nullptr, [] {});
  EXPECT_FALSE(box[0]->gameObject().activeInHierarchy()) << "an empty prize box is drawn";
  screen.Show(false, "+50", 4, {0.6f, 0.85f}, nullptr, [] {});
  EXPECT_TRUE(box[0]->gameObject().activeInHierarchy());
  // An empty reward text counts as no prize, the same as the overload without one.
  screen.Show(
      true, "", {}, nullptr, 1, {0.2f, 0.9f}, nullptr, [] {}, false);
  EXPECT_FALSE(box[0]->gameObject().activeInHierarchy());

  std::vector<Image*> fill = Pictures("Fill", "Rank");
  std::vector<Image*> shine = Pictures("Shine", "Rank");
  ASSERT_EQ(fill.size(), 1u);
  ASSERT_EQ(shine.size(), 1u);
  screen.multiplayer.rankView.bar.time = 1.0f;
  screen.Show(true, 12, {0.1f, 0.8f}, nullptr, [] {});
  // The waits add up to 0, 0.5 and 1.5 s, so with a 1 s bar the checks fall at the start, midway
  // and after the stop.
  for (float seconds : {0.0f, 0.5f, 1.0f}) {
    Run(seconds);
    EXPECT_LE(DrawnWidth(*shine[0]), DrawnWidth(*fill[0]) + 0.5f) << "after " << seconds << " s";
    // The lower bound keeps a shine of zero width from passing on the check above alone.
    EXPECT_GT(DrawnWidth(*shine[0]), 0.9f * DrawnWidth(*fill[0])) << "the shine follows the fill";
  }
}

TEST_F(ResultScreen, StarSlotGlowsStayInTheirOwnSlots) {
  std::vector<Image*> glows = Pictures("StarGlow");
  ASSERT_EQ(glows.size(), 4u);
  for (size_t i = 0; i < glows.size(); ++i)
    for (size_t j = i + 1; j < glows.size(); ++j) {
      Vector2 a = glows[i]->rectTransform().anchoredPosition(), b = glows[j]->rectTransform().anchoredPosition();
      // Half of the two widths added is the centre distance at which two glows just touch: two
      // glows 40 wide need 40 between their centres.
      float reach = (glows[i]->rectTransform().rect().width + glows[j]->rectTransform().rect().width) / 2;
      EXPECT_GE(Vector2::Distance(a, b), reach) << "glows " << i << " and " << j << " overlap";
    }
}

// The result screen is drawn with the theme every other screen uses: its panel, its
// buttons' colours and type size, its title pill.
TEST_F(ResultScreen, UsesTheGamesTheme) {
  auto faceOf = [](const Ref<UICustomButton>& b) -> Image* {
    // No panel has been shown in this test, so the search must include inactive objects.
    for (Image* image : b->gameObject().GetComponentsInChildren<Image>(true))
      if (image->gameObject().name() == "Face") return image;
    return nullptr;
  };
  struct Case {
    const char* name;
    Ref<UICustomButton> button;
    Color fill;
    Color text;
  };
  const Case cases[] = {
      {"plain next", screen.tutorial.button, theme.primary, theme.primaryText},
      {"replay", screen.challenges.replayButton, theme.secondary, theme.secondaryText},
      {"challenge next", screen.challenges.doneButton, theme.primary, theme.primaryText},
      {"online next", screen.multiplayer.doneButton, theme.primary, theme.primaryText},
  };
  for (const Case& c : cases) {
    Image* face = faceOf(c.button);
    ASSERT_NE(face, nullptr) << c.name << ": not the theme's button";
    EXPECT_EQ(face->color, c.fill) << c.name;
    EXPECT_EQ(face->sprite, theme.rounded) << c.name;
    Text* label = c.button->gameObject().GetComponentInChildren<Text>(true);
    ASSERT_NE(label, nullptr) << c.name;
    EXPECT_EQ(label->color, c.text) << c.name;
    EXPECT_EQ(label->fontSize, theme.buttonSize) << c.name;
  }
  std::vector<Image*> faces = Pictures("Face");
  // One match is enough, since the buttons' faces carry the same name and use theme.rounded.
  EXPECT_TRUE(std::any_of(faces.begin(), faces.end(), [&](Image* i) { return i->sprite == theme.panel; }))
      << "the cards are the theme's panel";
  for (Image* ribbon : Pictures("Ribbon")) {
    EXPECT_EQ(ribbon->color, theme.gold);
    Text* title = ribbon->gameObject().GetComponentInChildren<Text>(true);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->color, theme.goldText);
  }
}

}  // namespace
}  // namespace dd
