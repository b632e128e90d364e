// The money rooms: the arrows step the room, play and back reach the flow.
#include "ui/UIMoneyMatchScreen.h"

#include "UiFixture.h"
#include "platform/canvas/Text.h"
#include "ui/UICustomButton.h"
#include "ui/UIOnlineBuilders.h"

namespace dd {
namespace {

TEST_F(UiFixture, TheMoneyRoomsArrowsStepByOneAndPlayAndBackReachTheFlow) {
  UIMoneyMatchScreen& screen = BuildMoneyMatchScreen(engine, root, theme);
  std::vector<std::string> heard;
  // All three events write to one list, so the final comparison checks their order and number as
  // well as their arguments.
  screen.onBetSwitched.Subscribe([&](int offset) { heard.push_back("step " + std::to_string(offset)); });
  screen.onPlayClicked.Subscribe([&] { heard.push_back("play"); });
  screen.onBackClicked.Subscribe([&] { heard.push_back("back"); });
  screen.Show();
  Frames(1.0f);
  Tap(*screen.leftButton);
  Tap(*screen.rightButton);
  Tap(*screen.rightButton);
  Tap(*screen.playButton);
  Tap(*screen.backButton);
  // The back button only raised its event and left the screen showing, so the key still reaches it
  // and gives the second "back".
  BackKey();
  EXPECT_EQ(heard, (std::vector<std::string>{"step -1", "step 1", "step 1", "play", "back", "back"}));

  // The amounts arrive as finished text and are shown as given; the screen does no shortening of
  // its own here.
  screen.SetBetPrize("25K", "45K");
  EXPECT_EQ(screen.betLabel->text(), "25K");
  EXPECT_EQ(screen.prizeLabel->text(), "45K");
  EXPECT_EQ(screen.betCaption->text(), "Bet");
  EXPECT_EQ(screen.prizeCaption->text(), "Prize");
}

TEST_F(UiFixture, AnEventWithoutAListenerDoesNothingAndAHiddenScreenIgnoresTheBackKey) {
  UIMoneyMatchScreen& screen = BuildMoneyMatchScreen(engine, root, theme);
  int backs = 0;
  screen.Show();
  Frames(1.0f);
  Tap(*screen.leftButton);  // nobody listens yet
  // The listener is added before the screen closes, so a count of zero means the key was ignored
  // and not that nobody was listening.
  screen.onBackClicked.Subscribe([&] { ++backs; });
  screen.Close();
  Frames(1.0f);
  BackKey();
  EXPECT_EQ(backs, 0);
}

}  // namespace
}  // namespace dd
