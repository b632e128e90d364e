// Labels that grow with their text, and screens that turn with the window.
#include "UiFixture.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Text.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIBuilder.h"
#include "ui/UINotificationScreen.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScaleManager.h"

namespace dd {
namespace {

class Layout : public UiFixture {
 protected:
  // Screen pixels the banner's pill spans.
  std::pair<float, float> Span(const UIDynamicLabel& label) {
    // Corners 0 and 2 are opposite each other, lower left and upper right, so their x values are
    // the left and right edges.
    auto corners = label.transform->GetWorldCorners();
    return {corners[0].x, corners[2].x};
  }
};

TEST_F(Layout, AGrowingLabelShrinksThenWrapsInsideTheSafeArea) {
  UINotificationScreen& banner = BuildNotificationScreen(engine, root, theme);
  Frame();
  Text& text = *banner.label.label;
  // Taken before the first case, because fitting changes the font size on the label itself. Later
  // cases are compared with this designed size.
  const int designed = text.fontSize;
  const float designedHeight = banner.label.transform->size().y;
  struct Case {
    const char* what;
    std::string text;
    Rect safe;  // screen pixels
    bool shrunk, wrapped;
  };
  // The notch takes 90 px from the left: the safe area starts at 90 and is 630 wide, so its right
  // edge stays at 720.
  const Rect whole(0, 0, 720, 1280), notch(90, 0, 720 - 90, 1280);
  const Case cases[] = {
      {"a short text keeps its look", "Соперник покинул матч", whole, false, false},
      {"a little too long shrinks", "Следующий бонусный матч через 9 ч", whole, true, false},
      {"far too long wraps", "Следующий бонусный матч через 12 ч 30 мин, а пока сыграйте ещё", whole, true, true},
      {"a notch narrows the room", "Следующий бонусный матч через 9 ч", notch, true, true},
      {"and a short text again looks as designed", "Ваш ход!", whole, false, false},
  };
  // One banner goes through the cases in order, so the last, short text proves that shrinking and
  // wrapping are undone and do not add up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input.SetSafeArea(c.safe);
    banner.Show(c.text, 10);
    Frame();
    auto [left, right] = Span(banner.label);
    EXPECT_GE(left, c.safe.xMin());
    EXPECT_LE(right, c.safe.xMax());
    EXPECT_TRUE(text.Fits()) << text.preferredWidth() << " in " << text.rectTransform().rect().width;
    EXPECT_EQ(text.fontSize < designed, c.shrunk) << text.fontSize;
    // Shrinking has a floor. Text still too long at that size is wrapped instead.
    EXPECT_GE(text.fontSize, int(designed * UIDynamicLabel::kSmallestScale));
    EXPECT_EQ(text.horizontalOverflow == Text::HorizontalWrap::Wrap, c.wrapped);
    // The pill grows in height when the text wraps; shrinking alone leaves the height as designed.
    EXPECT_EQ(banner.label.transform->size().y > designedHeight + 1, c.wrapped);
  }
}

TEST_F(Layout, SidewaysScreensLayOutToTheShorterSide) {
  UIBuilder ui(engine, theme);
  GameObject& go = ui.Canvas(root, "Screen", 0);
  Canvas& canvas = *go.GetComponent<Canvas>();
  struct Case {
    int w, h;
    float scale;            // pixels a canvas unit
    Vector2 smallestUnits;  // the canvas is at least this big
  };
  // The scale is the smaller of the two ratios to the least size, so neither side falls short. For
  // 1024x768 these are 1024/1600 = 0.64 and 768/900 = 0.85; 0.64 wins and the canvas becomes
  // 1600x1200 units.
  for (Case c :
       {Case{720, 1280, 1.0f, {720, 1280}}, Case{1280, 720, 0.8f, {1600, 900}}, Case{1920, 1080, 1.2f, {1600, 900}},
        Case{1024, 768, 0.64f, {1600, 900}}, Case{768, 1024, 0.8f, {720, 1280}}}) {
    input.SetScreenSize(c.w, c.h);
    Frame();
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 0.01f);
    Vector2 units = canvas.rectTransform().size();
    // Half a unit of slack absorbs rounding in the scale.
    EXPECT_GE(units.x + 0.5f, c.smallestUnits.x);
    EXPECT_GE(units.y + 0.5f, c.smallestUnits.y);
  }
}

TEST_F(Layout, PartsMoveToTheirSidewaysPlacesAndBack) {
  UIBuilder ui(engine, theme);
  GameObject& go = ui.Canvas(root, "Screen", 0);
  auto& layout = go.AddComponent<UIOrientationLayout>();
  RectTransform& card = ui.Rect(go.transform(), "Card", {0.5f, 0.5f}, {0, -30}, {620, 860});
  RectTransform& ribbon = ui.Rect(card.transform(), "Ribbon", {0.5f, 0.5f}, {0, 430}, {360, 96});
  // The card gets a sideways position and size, the ribbon a position alone, so turning the screen
  // must leave the ribbon's size untouched.
  layout.AddLandscape(card, {0, -60}, Vector2{1100, 540});
  layout.AddLandscape(ribbon, {0, 270});
  ribbon.SetSizeDelta({500, 96});  // grown with its text: its size is its own
  // Going round twice shows that the upright places are restored exactly and do not drift from
  // turn to turn.
  for (int turn = 0; turn < 2; ++turn) {
    input.SetScreenSize(1280, 720);
    Frame();
    EXPECT_TRUE(layout.landscape());
    EXPECT_EQ(card.anchoredPosition(), Vector2(0, -60));
    EXPECT_EQ(card.sizeDelta(), Vector2(1100, 540));
    EXPECT_EQ(ribbon.anchoredPosition(), Vector2(0, 270));
    EXPECT_EQ(ribbon.sizeDelta(), Vector2(500, 96));
    input.SetScreenSize(720, 1280);
    Frame();
    EXPECT_FALSE(layout.landscape());
    EXPECT_EQ(card.anchoredPosition(), Vector2(0, -30));
    EXPECT_EQ(card.sizeDelta(), Vector2(620, 860));
    EXPECT_EQ(ribbon.anchoredPosition(), Vector2(0, 430));
    EXPECT_EQ(ribbon.sizeDelta(), Vector2(500, 96));
  }
  // Added while sideways: placed at once, not a frame later.
  input.SetScreenSize(1280, 720);
  // This frame lets the layout notice that it is sideways before the late part is added; the check
  // after adding runs without another frame.
  Frame();
  RectTransform& late = ui.Rect(go.transform(), "Late", {0.5f, 0.5f}, {0, 0}, {10, 10});
  layout.AddLandscape(late, {300, 0});
  EXPECT_EQ(late.anchoredPosition(), Vector2(300, 0));
}

TEST_F(Layout, AResultTitleFitsAgainAfterTheScreenTurns) {
  UIResultScreen& result = BuildResultScreen(engine, theme, &root, &navigation);
  input.SetScreenSize(1280, 720);
  Frame();
  const std::string title = "Выиграйте отборочный матч, чтобы попасть в сетку";
  result.Show(
      title, "+300", {}, [](int) {}, 3, {0.2f, 0.5f}, [](int) {}, [] {});
  Frame();
  UIDynamicLabel& ribbon = result.multiplayer.header;
  EXPECT_EQ(ribbon.label->horizontalOverflow, Text::HorizontalWrap::Overflow) << "one line fits sideways";
  // The title is not set again between turns, so the ribbon has to refit itself when the screen
  // changes: first to 720 px wide, then back to 1280.
  for (int w : {720, 1280}) {
    input.SetScreenSize(w, w == 720 ? 1280 : 720);
    Frame();
    SCOPED_TRACE(w);
    auto [left, right] = Span(ribbon);
    EXPECT_GE(left, 0);
    EXPECT_LE(right, float(w));
    EXPECT_TRUE(ribbon.label->Fits());
  }
}

}  // namespace
}  // namespace dd
