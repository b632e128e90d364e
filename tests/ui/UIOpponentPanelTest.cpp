/*
 * Checks the opponent's panel through its three parts: the avatar, the rank badge and the turn
 * ring. The panel is built hidden, and showing it clears the ring and badge, so a test has to show
 * the panel first and set those parts afterwards. Hiding it drops the avatar and stops the ring's
 * clock. The tests also feed in values outside the expected range, such as extreme ranks, unknown
 * styles and times that are not positive numbers.
 */
#include "ui/UIOpponentPanel.h"

#include <climits>
#include <memory>

#include "UiFixture.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/storage/Texture.h"

namespace dd {
namespace {

class OpponentPanel : public UiFixture {
 protected:
  UIOpponentPanel& panel = BuildOpponentPanel(engine, root, theme);
  Image& ring() { return *panel.timerView.view; }
};

TEST_F(OpponentPanel, ShowsWithoutTimerOrBadgeAndHidesBackToTheDefaultAvatar) {
  EXPECT_FALSE(panel.show()) << "built hidden";
  // Rank and timer are set before Show on purpose: Show must clear both, so nothing from an
  // earlier opponent reappears.
  panel.SetRank(5, 0);
  panel.timerView.Show(10.0f);
  panel.Show();
  EXPECT_TRUE(panel.show());
  EXPECT_FALSE(panel.timerView.visible());
  EXPECT_FALSE(panel.rankView.visible());

  panel.SetAvatar(std::make_shared<Texture>(32, 16));
  panel.Hide();
  EXPECT_FALSE(panel.show());
  EXPECT_EQ(panel.avatarView->sprite, panel.defaultAvatar);
  EXPECT_EQ(panel.avatar(), nullptr);
}

TEST_F(OpponentPanel, TheRankIsHeldToTheBadgesRangeWhateverThePeerSent) {
  struct Case {
    int value;
    const char* shown;
  };
  // The badge holds 0 to 99. The cases sit on both sides of each limit, 99 and 100 as well as 0
  // and -1, and the two extreme integers would expose arithmetic that overflows before clamping.
  const Case cases[] = {{0, "0"}, {7, "7"}, {99, "99"}, {100, "99"}, {INT_MAX, "99"}, {-1, "0"}, {INT_MIN, "0"}};
  panel.Show();
  for (const Case& c : cases) {
    panel.SetRank(c.value, 1);
    EXPECT_TRUE(panel.rankView.visible()) << c.value;
    EXPECT_EQ(panel.rankView.text->text(), c.shown) << c.value;
    // The stored value must be clamped too, not only the text drawn from it.
    EXPECT_EQ(std::to_string(panel.rankView.value()), c.shown) << c.value;
  }
}

TEST_F(OpponentPanel, TheBadgeTakesItsSidesColoursAndKeepsThemForAnUnknownStyle) {
  ASSERT_EQ(panel.rankView.styles.size(), 2u);
  for (int style : {0, 1}) {
    panel.SetRank(3, style);
    EXPECT_EQ(panel.rankView.text->color, panel.rankView.styles[size_t(style)].text) << style;
    EXPECT_EQ(panel.rankView.image->color, panel.rankView.styles[size_t(style)].image) << style;
  }
  // -1 is below the list, 2 is the first index past its end and 40 is far beyond. The loop above
  // ended on style 1, so those are the colours that must remain.
  for (int unknown : {-1, 2, 40}) {
    panel.SetRank(3, unknown);
    EXPECT_EQ(panel.rankView.image->color, panel.rankView.styles[1].image) << unknown;
  }
}

TEST_F(OpponentPanel, AnAvatarShowsTheWholeTextureAndOneReplacedIsFreed) {
  auto first = std::make_shared<Texture>(64, 48);
  std::weak_ptr<const Texture> firstLeft = first;
  // Moving the pointer in leaves the test with only a weak one. If it kept a strong reference, the
  // expiry check below could not succeed.
  panel.SetAvatar(std::move(first));
  ASSERT_NE(panel.avatarView->sprite, nullptr);
  EXPECT_EQ(panel.avatarView->sprite->texture()->width(), panel.avatar()->width());
  EXPECT_EQ(panel.avatarView->sprite->rect().width, 64.0f);
  EXPECT_EQ(panel.avatarView->sprite->pivot(), (Vector2{0.5f, 0.5f}));

  panel.SetAvatar(std::make_shared<Texture>(8, 8));
  EXPECT_TRUE(firstLeft.expired()) << "the replaced avatar is still held";
  panel.SetAvatar();
  EXPECT_EQ(panel.avatarView->sprite, panel.defaultAvatar);
  EXPECT_EQ(panel.avatar(), nullptr);
}

TEST_F(OpponentPanel, TheAvatarIsCutToTheLargestCentredDiscAndTheGivenPictureIsLeftAlone) {
  auto photo = std::make_shared<Texture>(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) photo->SetPixel(x, y, {200, 100, 50, 255});
  panel.SetAvatar(photo);
  const Texture& shown = *panel.avatarView->sprite->texture();
  ASSERT_EQ(shown.width(), 64);
  ASSERT_EQ(shown.height(), 48);
  // The disc has radius 24 round (32, 24): its left rim runs between columns 7 and 8.
  struct Case {
    int x, y;
    bool inside;
  };
  // Measured from pixel centres, column 7 lies 32 - 7.5 = 24.5 from the middle and is outside,
  // while column 8 lies 23.5 away and is inside. Columns 55 and 56 mirror this on the right.
  for (Case c : {Case{32, 24, true}, Case{8, 24, true}, Case{7, 24, false}, Case{0, 0, false}, Case{63, 47, false},
                 Case{32, 1, true}, Case{55, 24, true}, Case{56, 24, false}}) {
    const uint8_t alpha = shown.GetPixel(c.x, c.y).a;
    // Inside, a little loss of alpha is allowed for a softened rim; outside, the pixel must be
    // fully clear.
    if (c.inside)
      EXPECT_GE(alpha, 250) << c.x << "," << c.y;
    else
      EXPECT_EQ(alpha, 0) << c.x << "," << c.y;
  }
  EXPECT_EQ(shown.GetPixel(32, 24).r, 200) << "the colours are the picture's own";
  EXPECT_EQ(photo->GetPixel(0, 0).a, 255) << "the caller's picture is not cut";
}

TEST_F(OpponentPanel, TheTurnRingEmptiesHidesWhenTheTimeIsUpAndStartsFullAgain) {
  panel.Show();
  panel.timerView.Show(2.0f);
  EXPECT_TRUE(panel.timerView.visible());
  EXPECT_FLOAT_EQ(ring().fillAmount, 1.0f);
  Frames(1.0f);
  // The fill is the time left over the time given: 1 of 2 seconds leaves 0.5. The tolerance covers
  // the time being counted in whole frames.
  EXPECT_NEAR(ring().fillAmount, 0.5f, 0.03f);
  EXPECT_TRUE(panel.timerView.visible());
  // Brings the total to about 2.2 seconds, safely past the 2 given.
  Frames(1.2f);
  EXPECT_FALSE(panel.timerView.visible()) << "a ring that ran out hides itself";
  EXPECT_EQ(panel.timerView.timer(), 0.0f);

  // A new Show takes the new length as the full ring, so 4 seconds start at a fill of 1 and not at
  // a share of the old time.
  panel.timerView.Show(4.0f);
  EXPECT_TRUE(panel.timerView.visible());
  EXPECT_FLOAT_EQ(ring().fillAmount, 1.0f);
  EXPECT_FLOAT_EQ(panel.timerView.timer(), 4.0f);
  panel.timerView.Hide();
  EXPECT_FALSE(panel.timerView.visible());
  EXPECT_EQ(panel.timerView.timer(), 0.0f);
}

TEST_F(OpponentPanel, NoTimeShowsNoRingAndAHiddenPanelHoldsItsRing) {
  panel.Show();
  // NaN compares false with everything, so a test such as "time <= 0" would let it through and
  // start a ring that cannot run out.
  for (float none : {0.0f, -3.0f, std::nanf("")}) {
    panel.timerView.Show(none);
    EXPECT_FALSE(panel.timerView.visible()) << none;
  }
  panel.timerView.Show(2.0f);
  panel.Hide();
  // Half of the ring's time passes while the panel is hidden, yet all 2 seconds must still be
  // there.
  Frames(1.0f);
  EXPECT_FLOAT_EQ(panel.timerView.timer(), 2.0f) << "the ring runs only while the panel shows";
}

}  // namespace
}  // namespace dd
