// The profile screen on its real builder: its buttons and the back key raise its
// events, the skin view shows one state at a time, and the linking slot stays hidden
// while its two views take turns.
#include "UiFixture.h"
#include "platform/canvas/Text.h"
#include "ui/UIAnimation.h"
#include "ui/UICustomButton.h"
#include "ui/UIProfileBuilder.h"
#include "ui/UIProfileScreen.h"

using namespace dd;

namespace {

// Stays playing until told otherwise: the screen's appear animation in the middle.
struct Held : UIAnimation {};

class ProfileScreen : public UiFixture {
 protected:
  ProfileScreen() : screen(BuildProfileScreen(engine, root, theme)) {
    screen.onBackClicked.Subscribe([this] { heard.push_back("back"); });
    screen.onSwitchSkin.Subscribe([this](int offset) { heard.push_back("switch " + std::to_string(offset)); });
    screen.onSelectSkin.Subscribe([this] { heard.push_back("select"); });
    screen.onUnlockSkin.Subscribe([this] { heard.push_back("unlock"); });
    screen.onLinkClicked.Subscribe([this](int kind) { heard.push_back("link " + std::to_string(kind)); });
    screen.onLogOutClicked.Subscribe([this] { heard.push_back("log out"); });
    screen.ShowLogIn();
    Frames(0.5f);
  }
  UIProfileScreen& screen;
  std::vector<std::string> heard;
};

}  // namespace

TEST_F(ProfileScreen, ButtonsAndTheBackKeyRaiseTheirEventsOneStateAtATime) {
  UIProfileScreen::UISkinView& skins = screen.skinView;
  ASSERT_NE(skins.texture, nullptr);
  skins.ShowLocked(150);
  EXPECT_TRUE(skins.locked());
  EXPECT_FALSE(skins.selectButton->show());
  EXPECT_EQ(skins.price.label->text(), "150");
  Tap(*skins.unlockButton);
  skins.ShowOpen(false);
  EXPECT_FALSE(skins.locked());
  EXPECT_FALSE(skins.price.visible());
  EXPECT_FALSE(skins.selectButton->disable());
  Tap(*skins.selectButton);
  skins.ShowOpen(true);
  EXPECT_TRUE(skins.selectButton->disable());
  Tap(*skins.selectButton);  // disabled: heard by nobody
  Tap(*skins.leftButton);
  Tap(*skins.rightButton);
  Tap(*screen.backButton);
  BackKey();
  EXPECT_EQ(heard, (std::vector<std::string>{"unlock", "select", "switch -1", "switch 1", "back", "back"}));
}

TEST_F(ProfileScreen, TheBackKeyWaitsForTheScreenToAppear) {
  auto& held = screen.gameObject().AddComponent<Held>();
  screen.appearAnimation = &held;
  held.Play();
  BackKey();
  EXPECT_TRUE(heard.empty());
  held.Complete();
  BackKey();
  EXPECT_EQ(heard, std::vector<std::string>{"back"});
}

TEST_F(ProfileScreen, TheLinkingSlotStaysHiddenAndItsViewsTakeTurns) {
  UIProfileScreen::UILinkingView& linking = screen.linkingView;
  EXPECT_FALSE(linking.visible()) << "no account linking in this build";
  EXPECT_TRUE(linking.logInView.visible());
  EXPECT_FALSE(linking.linked());
  screen.ShowLogOut(1);
  EXPECT_TRUE(linking.linked());
  EXPECT_FALSE(linking.logInView.visible());
  screen.ShowLogIn();
  EXPECT_FALSE(linking.linked());
  // What the linking views raise reaches the screen's own events.
  linking.onLogIn.Invoke(0);
  linking.onLogOut.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"link 0", "log out"}));
  EXPECT_FALSE(linking.visible());
}
