/*
 * Checks how house advertisements share the display and the input with an ordinary screen
 * underneath. The provider runs the advertisements, the overlay attached to it draws them and
 * takes the presses, and the results come back through a recording listener. The screen below
 * counts its own clicks and back keys, so an input that slips past the overlay shows up as a
 * number. The fixture attaches the overlay and sets the listener before it initializes the
 * provider, then shows the lower screen and runs one frame so that the layout is ready for the
 * taps.
 */
#include "UiFixture.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/Text.h"
#include "platform/services/HouseAdsProvider.h"
#include "ui/UIAdBanner.h"
#include "ui/UIAdBuilder.h"
#include "ui/UIAdOverlay.h"
#include "ui/UIBuilder.h"
#include "ui/UICanvasController.h"
#include "ui/UISafeAreaController.h"
#include "ui/UITextButton.h"

namespace dd {
namespace {

// A plain screen that claims the back key and counts it. With an advertisement open the count has
// to stay where it was; once the advertisement is gone, the next back key has to raise it.
class Below : public UICanvasController {
 public:
  int backs = 0;
  bool handleEscapeButton() const override { return true; }
  void OnBackClicked() override { ++backs; }
};

// Keeps the results in the order they arrive and ignores the placement name, so a test can compare
// a whole sequence of shows at once.
struct Outcomes : AdvertisingListener {
  std::vector<ShowResult> heard;
  void OnAdsFinished(const std::string&, ShowResult r) override { heard.push_back(r); }
};

// The shipped house ads over a screen that has a button at the bottom edge and
// answers the back key.
class AdOverlayTest : public UiFixture {
 protected:
  // The provider and the overlay are references and can only be bound here, in the initializer
  // list. The remaining members are already constructed when the body runs, so handing out the
  // listener's address there is fine.
  AdOverlayTest()
      : provider(HouseAdsProvider::Install(engine, {.folder = std::string(DD_SOURCE_DIR) + "/assets/ads"})),
        overlay(BuildAdOverlay(engine, root, theme)) {
    overlay.Attach(provider);
    provider.SetListener(&outcomes);
    provider.Initialize("", true);
    UIBuilder ui(engine, theme);
    GameObject& canvas = ui.Canvas(root, "Menu", UISortOrder::kScreen);
    below = &canvas.AddComponent<Below>();
    below->rootControler = &navigation;
    button =
        &ui.TextButton(canvas.transform(), "Play", {0.5f, 0.0f}, {0, 60}, {640, 96}, theme.primary, theme.primaryText);
    button->onClick().Subscribe([this] { ++clicks; });
    // A bar kept clear of the notch and the home indicator, as the in-match screen has.
    frame = &ui.Stretch(canvas.transform(), "SafeFrame");
    auto& safe = canvas.AddComponent<UISafeAreaController>();
    safe.view = &RectTransform::Ensure(canvas);
    safe.elements.push_back({frame});
    below->Show();
    Frame();
  }
  // Corner 0 is the lower left and corner 2 the upper right, with y growing upwards. The results
  // can therefore be compared directly with heights above the bottom of the screen.
  float BottomOf(const Component& c) const { return RectTransform::Ensure(c.gameObject()).GetWorldCorners()[0].y; }
  float TopOf(const Component& c) const { return RectTransform::Ensure(c.gameObject()).GetWorldCorners()[2].y; }

  HouseAdsProvider& provider;
  UIAdOverlay& overlay;
  Outcomes outcomes;
  Below* below = nullptr;
  UITextButton* button = nullptr;
  RectTransform* frame = nullptr;
  int clicks = 0;
};

TEST_F(AdOverlayTest, AShownAdvertisementTakesEveryPressAndTheBackKeySkipsIt) {
  // Beside the advertisement's own Skip button, which sits over the middle of this one.
  Vector2 aside{CenterOf(*button).x - 260, CenterOf(*button).y};
  // The button is 640 wide, so a point 260 left of its centre is still 60 inside its edge. This
  // first press proves that the point hits the button; without it, an unchanged count later on
  // could just mean a miss.
  Tap(aside);
  ASSERT_EQ(clicks, 1);
  provider.Show("RewardedAds");
  Frame();
  EXPECT_TRUE(overlay.show());
  Tap(aside);
  EXPECT_EQ(clicks, 1) << "a press on the advertisement reached the screen below";
  BackKey();
  EXPECT_FALSE(overlay.show());
  EXPECT_EQ(below->backs, 0) << "the back key reached the screen below";
  Frame();
  EXPECT_EQ(outcomes.heard, std::vector<ShowResult>{ShowResult::Skipped});
  // Gone, it blocks nothing.
  Tap(aside);
  BackKey();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(below->backs, 1);
}

TEST_F(AdOverlayTest, TheButtonsFollowTheCountdownOnRealTime) {
  // Game time stands still for the whole test, so a countdown driven by scaled time would never
  // move and the checks below would fail.
  engine.SetTimeScale(0.0f);
  provider.Show("RewardedAds");
  Frame();
  EXPECT_TRUE(overlay.skipButton->show());
  EXPECT_FALSE(overlay.closeButton->show());
  EXPECT_NE(overlay.creative->texture, nullptr);
  Tap(*overlay.skipButton);
  Frame();
  provider.Show("RewardedAds");
  Frames(2.0f);
  // The rewarded advertisement runs for six seconds, so after two of them the bar should be about
  // a third full. The tolerance of 0.05 leaves room for the frames spent on opening it. The next
  // 4.2 seconds bring the total to 6.2, just past the end.
  EXPECT_NEAR(overlay.progress->fillAmount, 2.0f / 6.0f, 0.05f);
  Frames(4.2f);
  EXPECT_FALSE(overlay.skipButton->show());
  EXPECT_TRUE(overlay.closeButton->show());
  // No localization table is registered in this fixture, so the label shows its tag.
  EXPECT_EQ(overlay.countdown.label->text(), "AdRewardReady");
  Tap(*overlay.closeButton);
  Frame();

  // An interstitial: no Skip, and Close only after its wait.
  provider.Show("");
  // One second is too early for Close, while another 2.2 seconds are enough for it. The back key
  // is tried in between, while there is still no button to press.
  Frames(1.0f);
  EXPECT_FALSE(overlay.skipButton->show());
  EXPECT_FALSE(overlay.closeButton->show());
  EXPECT_FALSE(overlay.progressTrack->gameObject().activeSelf());
  BackKey();
  EXPECT_TRUE(overlay.show()) << "the back key does not close it before its wait";
  Frames(2.2f);
  Tap(*overlay.closeButton);
  Frame();
  // One entry for each of the three shows: the first was skipped, the second watched to its end,
  // and the interstitial counts as finished once it is closed after its wait.
  EXPECT_EQ(outcomes.heard, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished, ShowResult::Finished}));
  EXPECT_EQ(below->backs, 0);
}

TEST_F(AdOverlayTest, TheBannerSitsInTheSafeAreaAndRaisesEveryOtherCanvasAboveIt) {
  input.SetSafeArea(Rect(0, 40, 720, 1200));
  Frame();
  // Measured after the safe area is set, so the later difference comes from the banner alone and
  // not from the margin.
  float before = BottomOf(*button);
  EXPECT_NEAR(BottomOf(*frame), 40.0f, 0.5f) << "without the banner the safe frame keeps the margin";
  provider.ShowBanner("InGameAds", AdvertisingService::BannerPosition::BottomCenter);
  Frame();
  UIAdBanner& banner = *overlay.banner;
  ASSERT_TRUE(banner.shown());
  RawImage& picture = *banner.picture;
  EXPECT_NEAR(BottomOf(picture), 40.0f, 0.5f) << "on the safe area's bottom edge";
  // A picture of 640 by 100 stretched to a width of 720 is 112.5 high. Standing on the margin of
  // 40, its top lies at 152.5.
  EXPECT_NEAR(TopOf(picture), 40.0f + 720.0f * 100.0f / 640.0f, 0.5f) << "as tall as its picture's shape";
  // The reserved height is counted from the bottom of the screen, so it is 152.5 and includes the
  // margin, not just the 112.5 of the picture.
  EXPECT_NEAR(banner.reservedHeight(), TopOf(picture), 0.5f);
  EXPECT_GE(BottomOf(*button), TopOf(picture) - 0.01f) << "the button is under the banner";
  EXPECT_NEAR(BottomOf(*button) - before, TopOf(picture), 0.5f) << "raised by the strip the banner keeps";
  // The safe frame moves from 40 to 152.5. Adding its own margin on top of the reserved strip
  // would put it at 192.5, counting the 40 twice.
  EXPECT_NEAR(BottomOf(*frame), TopOf(picture), 0.5f) << "the safe frame stands on the banner, not inside it";
  Tap(picture);
  EXPECT_EQ(clicks, 0);

  // The full-screen advertisement still covers everything, the banner included.
  provider.Show("");
  Frame();
  // The strip kept for the banner must not lift this canvas as it lifts the menu's, or a gap would
  // open beneath the full-screen advertisement.
  EXPECT_NEAR(overlay.canvas->rectTransform().GetWorldCorners()[0].y, 0.0f, 0.01f);
  provider.HideBanner();
  Frame();
  EXPECT_NEAR(BottomOf(*button), before, 0.01f);
  EXPECT_EQ(banner.reservedHeight(), 0.0f);
}

}  // namespace
}  // namespace dd
