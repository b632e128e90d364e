// The player panel's counters, parts and backdrop, and the main menu's and settings'
// texts, on the real builders.
#include <climits>

#include "UiFixture.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "ui/UICustomButton.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMenuBuilders.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UISettingsScreen.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UITextButton.h"

using namespace dd;

namespace {

// Holds a panel that has been through one frame, since the widths and positions compared below
// come from the layout.
class PlayerPanel : public UiFixture {
 protected:
  PlayerPanel() : panel(BuildPlayerPanel(engine, root, theme)) { Frame(); }
  float BackdropWidth() const { return panel.background.transform->size().x; }
  UIPlayerPanel& panel;
};

// Adds nothing to the shared fixture; it leaves out the player panel and gives the screen tests a
// suite name of their own.
class MenuScreens : public UiFixture {};

}  // namespace

TEST_F(PlayerPanel, CountersStopAtTheirLimitsAndMoneyTurnsToThousands) {
  struct Case {
    int32_t stars, money, boosters, rank;
    const char *starsText, *moneyText, *boostersText, *rankText;
  };
  // Stars stop at 999, boosters and rank at 99. Money is written in full up to 99999, turns to
  // thousands at 100000 and stops at 999K, so 1234567 reads 999K and not 1234K.
  const Case cases[] = {
      {0, 0, 0, 0, "0", "0", "0", "0"},
      {999, 99999, 99, 99, "999", "99999", "99", "99"},
      {1500, 100000, 100, 120, "999", "100K", "99", "99"},
      {12, 1234567, 5, 7, "12", "999K", "5", "7"},
      {3, INT32_MAX, INT32_MAX, INT32_MAX, "3", "999K", "99", "99"},
  };
  for (const Case& c : cases) {
    // Names the failing case by its money text, as the four checks below do not say which row they
    // came from.
    SCOPED_TRACE(c.moneyText);
    panel.Show(c.stars, c.money, c.boosters, c.rank);
    EXPECT_EQ(panel.starsPanel.label->text(), c.starsText);
    EXPECT_EQ(panel.moneyPanel.label->text(), c.moneyText);
    EXPECT_EQ(panel.boosterPanel.label->text(), c.boostersText);
    EXPECT_EQ(panel.rankView.text->text(), c.rankText);
  }
  // The second argument is the cap and is applied before shortening: 150000 is held to 120000 and
  // reads 120K.
  EXPECT_EQ(UIPlayerPanel::MoneyToString(150000, 120000), "120K");
}

TEST_F(PlayerPanel, TheBackdropSpansOnlyTheVisibleCountersSideBySide) {
  panel.Show(5, 1000, 2, 3);
  Frame();
  // The widths with everything shown are kept as plain numbers, because the panel is changed below
  // and compared with them.
  const float all = BackdropWidth();
  const float stars = panel.starsPanel.width(), money = panel.moneyPanel.width(), boosters = panel.boosterPanel.width();
  ASSERT_GT(money, 0.0f);
  // The backdrop is the sum of the counters' widths plus a fixed offset. The rank has no share in
  // it.
  EXPECT_FLOAT_EQ(all, stars + money + boosters + panel.background.dynamicWidth.offset);
  // Left to right without overlapping: each counter starts past the last one's end.
  auto left = [](const UIPlayerPanel::UIInfoPanel& p) { return p.transform->anchoredPosition().x - p.width() / 2; };
  // The helper takes the anchored position as the counter's middle and steps back half its width
  // to find the left edge.
  EXPECT_GE(left(panel.moneyPanel), left(panel.starsPanel) + stars);
  EXPECT_GE(left(panel.boosterPanel), left(panel.moneyPanel) + money);

  // The boolean form chooses which parts are visible, in the same order as the numbers: stars,
  // money, boosters, rank.
  panel.Show(true, false, true, false);
  EXPECT_FALSE(panel.moneyPanel.visible());
  EXPECT_FALSE(panel.rankView.visible());
  // A hidden counter reports a width of 0, so the same sum gives the backdrop without a special
  // case.
  EXPECT_EQ(panel.moneyPanel.width(), 0.0f);
  EXPECT_FLOAT_EQ(BackdropWidth(), all - money);
  EXPECT_GE(left(panel.boosterPanel), left(panel.starsPanel) + stars);
  EXPECT_LT(left(panel.boosterPanel), left(panel.starsPanel) + stars + money);  // moved into the gap

  // A longer number widens its own pill and the backdrop with it.
  panel.SetStars(999, true);
  EXPECT_GT(panel.starsPanel.width(), stars);
  // Money is still hidden here, so only the stars' new width, the boosters and the offset are
  // added.
  EXPECT_FLOAT_EQ(BackdropWidth(), panel.starsPanel.width() + boosters + panel.background.dynamicWidth.offset);
}

TEST_F(PlayerPanel, TheAvatarFallsBackToTheDefaultAndTheProfileButtonGoesAlone) {
  // A square photo, opaque to its corners: shown cut round, untinted, without the
  // default's figure over it.
  Texture photo(16, 16, std::vector<uint8_t>(16 * 16 * 4, 200));
  // The bytes are all 200, alpha included. A 200 in the middle therefore means the alpha was kept,
  // and a 0 in the corner means it was cut.
  SpritePtr picture = Sprite::Create(std::make_shared<const Texture>(std::move(photo)));
  // The default's tint has to be read before the first SetAvatar, which turns the view white; the
  // end of the check expects it back.
  const Color tint = panel.avatarView->color;
  panel.SetAvatar(picture);
  // The getter returns the very sprite that was given, while the view shows a separate round cut
  // of it.
  EXPECT_EQ(panel.avatar(), picture);
  ASSERT_TRUE(panel.avatarView->sprite && panel.avatarView->sprite->texture());
  EXPECT_EQ(panel.avatarView->sprite->texture()->GetPixel(0, 0).a, 0);
  EXPECT_EQ(panel.avatarView->sprite->texture()->GetPixel(8, 8).a, 200);
  EXPECT_EQ(panel.avatarView->color, Color::white());
  EXPECT_FALSE(panel.defaultFigure->activeSelf());
  // Null must undo all of it together: sprite, tint and figure. Keeping the white tint would draw
  // the default avatar in the wrong colour.
  panel.SetAvatar(nullptr);
  EXPECT_EQ(panel.avatarView->sprite, panel.defaultAvatar);
  EXPECT_EQ(panel.avatarView->color, tint);
  EXPECT_TRUE(panel.defaultFigure->activeSelf());
  EXPECT_EQ(panel.avatar(), nullptr);

  panel.Show(1, 2, 3, 4);
  int clicks = 0;
  panel.onProfileClicked.Subscribe([&] { ++clicks; });
  Frame();
  Tap(*panel.profileButton);
  EXPECT_EQ(clicks, 1);
  panel.HideProfileButton();
  EXPECT_FALSE(panel.profileButton->show());
  EXPECT_TRUE(panel.rankView.background->activeInHierarchy());  // the rank is not part of the button
  panel.Hide();
  EXPECT_FALSE(panel.show());
}

TEST_F(PlayerPanel, TheRankBadgeTakesAStyleAndIgnoresOneOutsideTheList) {
  // Stops the test here if there are fewer than two styles, since index 1 is read below.
  ASSERT_GE(panel.rankView.styles.size(), 2u);
  panel.rankView.SetStyle(1);
  EXPECT_EQ(panel.rankView.image->color, panel.rankView.styles[1].image);
  EXPECT_EQ(panel.rankView.text->color, panel.rankView.styles[1].text);
  // The size is the first index past the end and -1 the first before the start. Both calls must
  // leave style 1 in place.
  panel.rankView.SetStyle(int(panel.rankView.styles.size()));
  panel.rankView.SetStyle(-1);
  EXPECT_EQ(panel.rankView.image->color, panel.rankView.styles[1].image);
}

TEST_F(MenuScreens, MenuButtonsRaiseTheirEventsAndTheSettingsBackButtonItsCallback) {
  // Both screens live under the same root, which lets the test check that showing one hides the
  // other.
  UIMainMenuScreen& menu = BuildMainMenuScreen(engine, root, theme);
  UISettingsScreen& settings = BuildSettingsScreen(engine, root, theme);
  menu.Show();
  Frame();
  EXPECT_EQ(menu.header.label->text(), "MainMenu");  // no localiser here: tags show as themselves
  std::vector<std::string> heard;
  menu.onChallengesClicked.Subscribe([&] { heard.push_back("challenges"); });
  menu.onMultiplayerClicked.Subscribe([&] { heard.push_back("multiplayer"); });
  menu.onCustomGameClicked.Subscribe([&] { heard.push_back("custom"); });
  menu.onDailyRewardClicked.Subscribe([&] { heard.push_back("daily"); });
  menu.onSettingsClicked.Subscribe([&] { heard.push_back("settings"); });
  menu.onQuitClicked.Subscribe([&] { heard.push_back("quit"); });
  // Quit is not among the tapped buttons; on the main menu it comes from the back key.
  for (auto* b : {&menu.challengesButton, &menu.multiplayerButton, &menu.customGameButton, &menu.dailyRewardButton,
                  &menu.settingsButton})
    Tap(**b);
  BackKey();
  EXPECT_EQ(heard, (std::vector<std::string>{"challenges", "multiplayer", "custom", "daily", "settings", "quit"}));

  int back = 0;
  // The settings screen takes its way back as a callback instead of an event. This callback only
  // counts and closes nothing, so the button and then the key can both reach it.
  settings.Show([&] { ++back; });
  Frame();
  EXPECT_TRUE(settings.show());
  EXPECT_FALSE(menu.show());
  Tap(*settings.backButton);
  BackKey();
  EXPECT_EQ(back, 2);
  EXPECT_EQ(heard.size(), 6u);  // the hidden menu heard none of it
  ASSERT_EQ(settings.soundsPanel->buttons.size(), 3u);
  // The panel stores its buttons by their base type, so the cast is needed to reach the label. It
  // relies on the builder having filled the panel with text buttons.
  EXPECT_EQ(static_cast<UITextButton&>(*settings.soundsPanel->buttons[1]).label->text(), "Sfx");
}
