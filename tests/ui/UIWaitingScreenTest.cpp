// The waiting screen's search extras: the back key cancels like the button, the
// seconds waited run in real time, the bet and a friend's invitation show while
// searching only.
#include "ui/UIWaitingScreen.h"

#include "UiFixture.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"
#include "ui/UICustomButton.h"
#include "ui/UITextButton.h"

namespace dd {
namespace {

class WaitingScreen : public UiFixture {
 protected:
  UIWaitingScreen& screen = BuildWaitingScreen(engine, root, theme);
};

TEST_F(WaitingScreen, TheBackKeyCancelsASearchLikeItsButtonAndNothingElse) {
  int cancels = 0;
  screen.Show("Searching", [&] { ++cancels; });
  Frames(1.0f);
  BackKey();
  EXPECT_EQ(cancels, 1);
  Tap(*screen.button);
  EXPECT_EQ(cancels, 2);

  // Without a callback, in the countdown and plainly, the back key does nothing.
  screen.Show("Searching");
  BackKey();
  screen.Show("Searching", [&] { ++cancels; });
  screen.Show("Starts in {0}", 3.0f, 0, 3);
  BackKey();
  screen.Show();
  BackKey();
  EXPECT_EQ(cancels, 2);
}

TEST_F(WaitingScreen, TheSecondsWaitedRunInRealTimeAndStartAgainWithEachSearch) {
  screen.Show("Searching", [] {});
  Frame();
  EXPECT_EQ(screen.waitedLabel->text(), "WaitedSeconds") << "no text table here: the tag, with no {0} to fill";
  engine.time().timeScale = 0.0f;  // a search is timed in real seconds whatever the game's pace
  Frames(2.5f);
  EXPECT_NEAR(screen.secondsWaited(), 2.5f, 0.05f);
  engine.time().timeScale = 1.0f;
  screen.Show("Searching", [] {});
  EXPECT_EQ(screen.secondsWaited(), 0.0f);
  screen.Show("Starts in {0}", 3.0f, 0, 3);
  Frames(1.0f);
  EXPECT_EQ(screen.secondsWaited(), 0.0f) << "the countdown counts no waiting";
  EXPECT_EQ(screen.waitedLabel->text(), "");
}

TEST_F(WaitingScreen, TheBetAndTheInvitationShowWhileSearchingAndCopyHandsOnTheCode) {
  std::vector<std::string> copied;
  screen.onCopyClicked.Subscribe([&](std::string code) { copied.push_back(code); });
  screen.Show("Waiting", [] {});
  screen.SetBet("25K");
  EXPECT_EQ(screen.betLabel->text(), "BetAmount");
  screen.ShowInvitation("eu=ABC123");
  EXPECT_TRUE(screen.invitationView.visible());
  EXPECT_EQ(screen.invitationView.code->text(), "eu=ABC123");
  Frames(1.0f);
  Tap(*screen.invitationView.copyButton);
  EXPECT_EQ(copied, (std::vector<std::string>{"eu=ABC123"}));
  screen.ShowCopied();
  Text& copyLabel = *screen.invitationView.copyButton->gameObject().GetComponent<UITextButton>()->label;
  EXPECT_EQ(copyLabel.text(), "Copied");

  // A new search starts clean; the countdown and the plain screen show none of it.
  screen.Show("Searching", [] {});
  EXPECT_EQ(screen.betLabel->text(), "");
  EXPECT_FALSE(screen.invitationView.visible());
  screen.ShowInvitation("eu=ABC123");
  screen.Show("Starts in {0}", 3.0f, 0, 3);
  EXPECT_FALSE(screen.invitationView.visible());
  screen.SetBet("100");
  screen.ShowInvitation("eu=LATE");
  EXPECT_EQ(screen.betLabel->text(), "") << "no bet is shown outside a search";
  EXPECT_FALSE(screen.invitationView.visible());
  Tap(*screen.invitationView.copyButton);
  EXPECT_EQ(copied.size(), 1u);
}

}  // namespace
}  // namespace dd
