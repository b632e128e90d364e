// The bonus match screen: play while the bonus is open, the time left while it is not.
#include "ui/UIBonusScreen.h"

#include "UiFixture.h"
#include "platform/canvas/Text.h"
#include "ui/UICustomButton.h"
#include "ui/UIOnlineBuilders.h"

namespace dd {
namespace {

TEST_F(UiFixture, TheBonusScreenOffersPlayOrTheTimeLeftNeverBoth) {
  UIBonusScreen& screen = BuildBonusScreen(engine, root, theme);
  // The screen is shown three times in a row without being closed in between, so each call has to
  // replace what the one before it left visible.
  screen.Show(false, std::string("Next bonus match in 3h 05m"));
  EXPECT_TRUE(screen.show());
  EXPECT_FALSE(screen.playButton->show());
  EXPECT_TRUE(screen.timeLabel.visible());
  EXPECT_EQ(screen.timeLabel.label->text(), "Next bonus match in 3h 05m");

  screen.Show(true);
  EXPECT_TRUE(screen.playButton->show());
  EXPECT_FALSE(screen.timeLabel.visible());

  screen.Show(false);
  EXPECT_TRUE(screen.timeLabel.visible());
  EXPECT_EQ(screen.timeLabel.label->text(), "") << "a locked screen without a text keeps no old time";
}

TEST_F(UiFixture, TheBonusScreensButtonsAndBackKeyReachTheFlowAndItsTextsAreTags) {
  UIBonusScreen& screen = BuildBonusScreen(engine, root, theme);
  // Both events write into one list, so the final comparison covers their order as well as their
  // number. "back" is expected twice because the button and the back key raise the same event.
  std::vector<std::string> heard;
  screen.onPlayClicked.Subscribe([&] { heard.push_back("play"); });
  screen.onBackClicked.Subscribe([&] { heard.push_back("back"); });
  screen.Show(true);
  Frames(1.0f);
  Tap(*screen.playButton);
  Tap(*screen.backButton);
  BackKey();
  EXPECT_EQ(heard, (std::vector<std::string>{"play", "back", "back"}));
  // The fixture has no localization table here, so the labels show the tags themselves. That lets
  // the test check which tag each label was given without depending on a translation.
  EXPECT_EQ(screen.header.label->text(), "Bonus");
  EXPECT_EQ(screen.message->text(), "BonusDialog");
  EXPECT_EQ(screen.rewardView.header->text(), "Rewards");
}

}  // namespace
}  // namespace dd
