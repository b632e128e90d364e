/*
 * Drives the screen framework through simulated input and passing frames: a stack of screens, a
 * confirm dialog, a notification banner, a tab panel, and components that follow the screen size
 * and safe area. Tests build objects in the fixture's engine, call Show or Close or push input
 * events, then let frames pass so the components can react. Screens made here share the fixture's
 * navigation controller, so the order of Show and Close decides which one is visible and gets the
 * back key.
 */
#include "UiFixture.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "ui/UIAnimation.h"
#include "ui/UICanvasController.h"
#include "ui/UIConfirmDialog.h"
#include "ui/UIConfirmScreen.h"
#include "ui/UICustomButton.h"
#include "ui/UINotificationScreen.h"
#include "ui/UISafeAreaController.h"
#include "ui/UIScaleManager.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UITextButton.h"

namespace dd {
namespace {

// A screen that answers the back key and counts it.
class BackScreen : public UICanvasController {
 public:
  int backs = 0;
  bool handleEscapeButton() const override { return true; }
  void OnBackClicked() override { ++backs; }
};

class Framework : public UiFixture {
 protected:
  // Builds a bare screen by hand. The canvas starts disabled and has no scaler, so its units equal
  // screen pixels. The navigation controller must be set before Show, because the stack checks in
  // these tests read that same controller.
  BackScreen& MakeScreen(const char* name) {
    GameObject& go = engine.CreateGameObject(name, &root);
    go.AddComponent<Canvas>().SetEnabled(false);
    auto& s = go.AddComponent<BackScreen>();
    s.rootControler = &navigation;
    return s;
  }
};

TEST_F(Framework, StackShowsOnlyTheTopAndBackKeyReachesIt) {
  BackScreen& a = MakeScreen("A");
  BackScreen& b = MakeScreen("B");
  int closed = 0;
  b.onClosed.Subscribe([&](UICanvasController&) { ++closed; });
  a.Show();
  b.Show();
  // A is hidden but keeps its place on the stack under B, which is why closing B below brings it
  // back without another Show.
  EXPECT_FALSE(a.show());
  EXPECT_TRUE(b.show());
  EXPECT_EQ(navigation.activeController(), &b);
  BackKey();
  EXPECT_EQ(b.backs, 1);
  EXPECT_EQ(a.backs, 0);

  b.Close();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(a.show());
  EXPECT_FALSE(b.show());
  BackKey();
  EXPECT_EQ(a.backs, 1);

  a.Close();
  EXPECT_FALSE(a.show());
  EXPECT_EQ(navigation.activeController(), nullptr);
  BackKey();
  // One press went to B and one to A; the third found an empty stack and added nothing.
  EXPECT_EQ(a.backs + b.backs, 2) << "a hidden screen never answers";
}

TEST_F(Framework, PressBegunElsewhereDoesNotCountAndShowingAgainGoesBack) {
  BackScreen& a = MakeScreen("A");
  BackScreen& b = MakeScreen("B");
  a.Show();
  // Key down and key up are pushed in separate frames instead of through BackKey, so that B can be
  // shown between the two.
  input.Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
  Frame();
  // A's press opened B; the key's release lands on B, which never saw it go down.
  b.Show();
  input.Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
  Frame();
  // A saw the key go down but is no longer on top, and B saw just the release, so neither counts a
  // full press.
  EXPECT_EQ(a.backs + b.backs, 0);

  // Showing A again goes back to it rather than stacking it twice.
  a.Show();
  EXPECT_TRUE(a.show());
  EXPECT_FALSE(b.show());
  // The stack was A, B and is now A alone. Had A been pushed a second time, closing it would
  // uncover B and the null check below would fail.
  ASSERT_EQ(navigation.stack().size(), 1u);
  a.Close();
  EXPECT_EQ(navigation.activeController(), nullptr);

  // Closing a screen under an overlay takes both off, never the overlay alone.
  BackScreen& c = MakeScreen("C");
  a.Show();
  b.Show();
  c.Show();
  // The stack is A, B, C here; closing B takes C with it and leaves one entry, A.
  b.Close();
  EXPECT_TRUE(a.show());
  EXPECT_FALSE(b.show());
  EXPECT_FALSE(c.show());
  EXPECT_EQ(navigation.stack().size(), 1u);
  c.Close();  // not on the stack: nothing moves
  EXPECT_TRUE(a.show());
}

TEST_F(Framework, DisappearAnimationHidesAtItsEndAndReappearStaysShown) {
  BackScreen& a = MakeScreen("A");
  BackScreen& b = MakeScreen("B");
  auto& fade = a.gameObject().AddComponent<UIAnimation>();
  // With a disappear animation set, a covered screen stays visible until the animation ends
  // instead of hiding at once.
  a.disappearAnimation = &fade;
  a.Show();
  b.Show();
  EXPECT_TRUE(a.show()) << "still fading out";
  b.Close();  // A comes back while its fade runs
  // The end of the fade would normally hide A. Since A is on top again by now, that late end must
  // leave it shown.
  fade.Complete();
  EXPECT_TRUE(a.show());
}

TEST_F(Framework, ConfirmDialogBlocksPressesAndBackKeyBelowIt) {
  BackScreen& menu = MakeScreen("Menu");
  auto& play = engine.CreateGameObject("Play", &menu.transform());
  auto& rt = play.AddComponent<RectTransform>();
  // Both anchors sit in the parent's corner, so on this unscaled canvas the anchored position is
  // also the pixel tapped below.
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetAnchoredPosition({100, 100});
  play.AddComponent<Image>();
  int plays = 0;
  play.AddComponent<UICustomButton>().onClick().Subscribe([&] { ++plays; });
  UIConfirmDialog& dialog = BuildConfirmDialog(engine, root, theme);
  menu.Show();
  Frame();
  Tap({100, 100});
  // Proves that the button answers without a dialog, so an unchanged count later means that the
  // press was blocked.
  ASSERT_EQ(plays, 1);

  std::vector<int> answers;
  dialog.Show(&menu, "Quit?", "Leave the match?", [&](bool yes) { answers.push_back(yes ? 1 : 0); });
  EXPECT_EQ(menu.modalController.get(), &dialog);
  EXPECT_EQ(dialog.content->text(), "Leave the match?");
  // The cast is to a reference, so a confirm button of another type throws and fails the test
  // instead of giving a null pointer.
  EXPECT_EQ(dynamic_cast<UITextButton&>(*dialog.confirmButton).label->text(), "Yes");
  Frame();

  // The menu's button lies under the dialog's backdrop: the press stops there.
  Tap({100, 100});
  EXPECT_EQ(plays, 1);
  EXPECT_TRUE(answers.empty());

  BackKey();
  // The back key counts as "no", recorded as 0, and does not travel on to the menu.
  EXPECT_EQ(answers, std::vector<int>{0});
  EXPECT_EQ(menu.backs, 0);
  Tap(*dialog.confirmButton);
  Tap(*dialog.cancelButton);
  // The answers in order: 0 from the back key, 1 from confirm, 0 from cancel.
  EXPECT_EQ(answers, (std::vector<int>{0, 1, 0}));
  EXPECT_TRUE(dialog.show()) << "answering does not close";

  dialog.Close();
  Frame();
  BackKey();
  Tap({100, 100});
  EXPECT_EQ(menu.backs, 1) << "with the dialog closed the back key answers the screen";
  EXPECT_EQ(plays, 2);
  // Still three answers: neither the back key nor the tap after Close reached the dialog's
  // callback.
  EXPECT_EQ(answers.size(), 3u);
}

TEST_F(Framework, ConfirmIgnoresBackKeyWhileAnimating) {
  UIConfirmDialog& dialog = BuildConfirmDialog(engine, root, theme);
  auto& pop = dialog.gameObject().AddComponent<UIAnimation>();
  dialog.appearAnimation = &pop;
  int answers = 0;
  // The dialog can be shown with no owner screen. While its appear animation runs the back key is
  // dropped, not kept for later: after Complete one new press gives one answer.
  dialog.Show(nullptr, "T", "M", [&](bool) { ++answers; });
  BackKey();
  EXPECT_EQ(answers, 0);
  pop.Complete();
  BackKey();
  EXPECT_EQ(answers, 1);
}

TEST_F(Framework, NotificationBannerRunsOnScaledTime) {
  UINotificationScreen& banner = BuildNotificationScreen(engine, root, theme);
  EXPECT_FALSE(banner.shown());
  banner.Show("Saved", 1.0f);
  EXPECT_EQ(banner.label.label->text(), "Saved");
  engine.time().timeScale = 0;
  Frames(2.0f);
  EXPECT_TRUE(banner.shown()) << "a paused game keeps the banner";
  engine.time().timeScale = 1;
  // 0.9 s of the 1 s has run, then 1.1 s after the next step. The margin on both sides keeps the
  // test independent of how frame times add up.
  Frames(0.9f);
  EXPECT_TRUE(banner.shown());
  Frames(0.2f);
  EXPECT_FALSE(banner.shown());
  // The banner takes no presses: whatever is below stays usable.
  banner.Show("Hello", 0);
  EXPECT_EQ(system.Raycast(CenterOf(*banner.label.label)), nullptr);
  Frame();
  EXPECT_FALSE(banner.shown()) << "a non-positive time still goes away";
}

TEST_F(Framework, TabsInitialiseSilentlyThenReportAndDisableTheChosenTab) {
  GameObject& go = engine.CreateGameObject("Tabs");
  auto& tabs = go.AddComponent<UITabButtonsPanel>();
  std::vector<UICustomButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto& b = engine.CreateGameObject("Tab", &go.transform()).AddComponent<UICustomButton>();
    tabs.buttons.push_back(&b);
    buttons.push_back(&b);
  }
  std::vector<int> heard;
  // The button list is filled before Init, which picks index 2 without calling the callback and
  // disables that tab.
  tabs.Init(2, [&](int v) { heard.push_back(v); }, {"Off", "Sfx", "All"});
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(buttons[2]->disable());
  Frame();
  // Invokes the click directly, so the tabs need no canvas, layout or pointer. The value reported
  // is the button's index in the list.
  buttons[0]->onClick().Invoke();
  EXPECT_EQ(heard, std::vector<int>{0});
  EXPECT_TRUE(buttons[0]->disable());
  EXPECT_FALSE(buttons[1]->disable());
  // Init had disabled this tab; choosing another one makes it available again.
  EXPECT_FALSE(buttons[2]->disable());
}

TEST_F(Framework, ScaleManagerRetakesTheScreenOnResizeAndSkipsZero) {
  GameObject& go = engine.CreateGameObject("Canvas");
  go.AddComponent<Canvas>();
  auto& scaler = go.AddComponent<CanvasScaler>();
  auto& manager = go.AddComponent<UIScaleManager>();
  Frame();
  EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight(), 0.0f) << "16:9 portrait matches the width";
  struct Case {
    int w, h;
    float match;
  };
  // The rows run in order on one manager, and the 0x0 row expects the 0.5 left by the row before
  // it. Width over height decides: 960x1280 is 0.75 and gives 1, 900x1400 is about 0.64 and gives
  // 0.5, 720x1600 is 0.45 and gives 0.
  for (Case c :
       {Case{960, 1280, 1.0f}, Case{1280, 720, 1.0f}, Case{900, 1400, 0.5f}, Case{0, 0, 0.5f}, Case{720, 1600, 0.0f}}) {
    input.SetScreenSize(c.w, c.h);
    Frame();
    EXPECT_NEAR(scaler.matchWidthOrHeight(), c.match, 0.01f) << c.w << "x" << c.h;
  }
  EXPECT_FLOAT_EQ(manager.MatchFor(0, 0), 0.0f) << "an empty screen leaves the current match";
}

TEST_F(Framework, SafeAreaInsetsTopAndBottomOnChange) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  auto& frame = engine.CreateGameObject("Frame", &canvas.transform()).AddComponent<RectTransform>();
  // Stretched anchors with zero offsets fill the canvas, so any offset read later is the inset
  // that was applied.
  frame.SetAnchors({0, 0}, {1, 1});
  frame.SetOffsetMin({0, 0});
  frame.SetOffsetMax({0, 0});
  auto& safe = canvas.AddComponent<UISafeAreaController>();
  safe.view = &RectTransform::Ensure(canvas);
  safe.elements.push_back({&frame});
  Frame();
  EXPECT_NEAR(frame.offsetMax().y, 0, 0.01f);
  // The safe height is 1150, from 40 up to 1190, which leaves 90 px at the top. The top offset is
  // negative because it is measured upward from the upper edge.
  input.SetSafeArea(Rect(0, 40, 720, 1280 - 40 - 90));  // home bar 40 px, notch 90 px
  Frame();
  EXPECT_NEAR(frame.offsetMin().y, 40, 0.5f);
  EXPECT_NEAR(frame.offsetMax().y, -90, 0.5f);

  // Without a view it says so and switches itself off.
  auto& lost = engine.CreateGameObject("Lost").AddComponent<UISafeAreaController>();
  Frame();
  EXPECT_FALSE(lost.enabled());
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string("View not initiated!")), 1);
}

// Every builder asks for the theme; its sprites are painted once and shared, not again
// for each screen (painting them is most of what building the menus costs).
TEST(UiThemeTest, EveryCallSharesTheSameSprites) {
  const UiTheme a = UiTheme::Default(), b = UiTheme::Default();
  for (const auto& [first, second] :
       {std::pair{a.panel, b.panel}, std::pair{a.coin, b.coin}, std::pair{a.star, b.star}, std::pair{a.ring, b.ring}}) {
    // Checked first because two null sprites would compare equal and pass the next line.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
  }
}

}  // namespace
}  // namespace dd
