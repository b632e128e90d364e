/*
 * Checks where rectangles end up for given anchors, pivots, offsets, parents, screen sizes and
 * bottom insets. The tests build rectangles under a fixture canvas, mostly run a frame to apply
 * the layout, and compare world corners, where corner 0 is the lower left and corner 2 the upper
 * right. The screen starts at 800 by 600, and without a scaler one canvas unit is one pixel. A new
 * screen size goes in through `input` and a new inset through `system`; both are checked after the
 * next frame.
 */
#include "CanvasFixture.h"
#include "platform/canvas/CanvasScaler.h"

namespace dd {
namespace {

// One placement under an 800 by 600 canvas; worldMin and worldMax are the expected lower-left and
// upper-right corners.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector2 worldMin, worldMax;
};

class Layout : public CanvasFixture {};

// The size is the span between the anchors plus sizeDelta, and the pivot sits at anchoredPosition
// from its anchor point. The top bar is 800 - 20 = 780 wide and 80 tall, with its pivot at (400,
// 600), so it covers x 10 to 790 and y 520 to 600.
TEST_F(Layout, AnchorsPivotsAndOffsetsPlaceTheRectangle) {
  const LayoutCase cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275}, {450, 325}},
      {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
      {"upper-right, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {745, 545}, {795, 595}},
      {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {400, 250}, {500, 300}},
      {"top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-20, 80}, {10, 520}, {790, 600}},
      {"full stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-40, -20}, {25, 10}, {785, 590}},
  };
  GameObject& canvas = MakeCanvas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& go = engine.CreateGameObject(c.name, &canvas.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetAnchoredPosition(c.anchoredPosition);
    Frame();
    auto corners = rt.GetWorldCorners();
    EXPECT_EQ(Vector2(corners[0].x, corners[0].y), c.worldMin);
    EXPECT_EQ(Vector2(corners[2].x, corners[2].y), c.worldMax);
    // Layout must not rewrite the value it was given.
    EXPECT_EQ(rt.anchoredPosition(), c.anchoredPosition);
  }
}

// Runs no frame of its own: sizes must be right as soon as an offset is set.
TEST_F(Layout, EdgeOffsetsSetOneEdgeAndKeepTheOther) {
  GameObject& canvas = MakeCanvas();
  RectTransform& rt = MakeRect(canvas, {0, 0}, {0, 0}, {0, 0});
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetOffsetMin({10, 20});
  rt.SetOffsetMax({-30, -40});
  EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt.offsetMax(), Vector2(-30, -40));
  // 800 - 10 - 30 is 760 and 600 - 20 - 40 is 540; with the top offset at -100 the height falls to
  // 480.
  EXPECT_EQ(rt.size(), Vector2(760, 540));
  // A safe-area inset on the top edge leaves the bottom where it was.
  rt.SetOffsetMax({rt.offsetMax().x, -100});
  EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt.size(), Vector2(760, 480));
  // The anchors still span the whole canvas, so this size amounts to a size delta of (-600, -500).
  rt.SetSize(200, 100);
  EXPECT_EQ(rt.rect().size(), Vector2(200, 100));
}

TEST_F(Layout, AResizedScreenKeepsAnchoredPositionsAndReparentingKeepsTheWorldPosition) {
  GameObject& canvas = MakeCanvas();
  RectTransform& corner = MakeRect(canvas, {1, 1}, {-50, -50}, {20, 20});
  Frame();
  EXPECT_EQ(corner.transform().position(), Vector3(750, 550, 0));
  input.SetScreenSize(1000, 700);
  Frame();
  // The anchor is the upper-right corner, so the rectangle moves with it: 1000 - 50 and 700 - 50.
  EXPECT_EQ(corner.transform().position(), Vector3(950, 650, 0));
  EXPECT_EQ(corner.anchoredPosition(), Vector2(-50, -50));

  // Confetti moving between layers mid-flight must not jump.
  RectTransform& layer = MakeRect(canvas, {0, 0}, {300, 200}, {100, 100});
  Frame();
  corner.SetParent(&layer.transform());
  Frame();
  EXPECT_EQ(corner.transform().position(), Vector3(950, 650, 0));
  corner.transform().SetParent(&canvas.transform());  // through the plain Transform too
  Frame();
  EXPECT_EQ(corner.transform().position(), Vector3(950, 650, 0));
  // Kept local values instead: the anchored position stays, against the new parent.
  corner.SetParent(&layer.transform(), false);
  Frame();
  EXPECT_EQ(corner.anchoredPosition(), Vector2(-50, -50));
}

TEST_F(Layout, ScreenPointToLocalPointFollowsScaleAndRotation) {
  GameObject& canvas = MakeCanvas();
  RectTransform& rt = MakeRect(canvas, {0.5f, 0.5f}, {0, 0}, {40, 20});
  // Doubled, the 40 by 20 rectangle covers x 360 to 440 and y 280 to 320. The point (420, 310) is
  // (20, 10) from the centre, which is (10, 5) in local units.
  rt.transform().SetLocalScale({2, 2, 1});
  Frame();
  Vector2 local;
  ASSERT_TRUE(rt.ScreenPointToLocalPoint({420, 310}, &local));
  EXPECT_EQ(local, Vector2(10, 5));
  EXPECT_TRUE(rt.ContainsScreenPoint({439, 319}));
  EXPECT_FALSE(rt.ContainsScreenPoint({442, 300}));
  // No frame follows, so the hit tests must use the new rotation at once. The covered area becomes
  // x 380 to 420 and y 260 to 340.
  rt.transform().SetLocalRotation(Quaternion::Euler({0, 0, 90}));
  // Turned a quarter: the long side now runs up the screen.
  EXPECT_TRUE(rt.ContainsScreenPoint({400, 338}));
  EXPECT_FALSE(rt.ContainsScreenPoint({438, 300}));
}

TEST_F(Layout, ScalerMatchesWidthHeightOrBetween) {
  struct Case {
    float match;
    int w, h;
    float scale;
  };
  // Between the extremes the two ratios blend by exponent, not by plain average: 1600/800 = 2 and
  // 600/600 = 1 at 0.5 give the square root of 2, not 1.5.
  const Case cases[] = {{0, 1600, 600, 2}, {1, 1600, 600, 1}, {0.5f, 1600, 600, std::sqrt(2.0f)},
                        {0, 400, 1200, 0.5f}, {1, 400, 1200, 2}};
  GameObject& canvas = MakeCanvas();
  auto& scaler = canvas.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {800, 600};
  for (const auto& c : cases) {
    scaler.SetMatchWidthOrHeight(c.match);
    input.SetScreenSize(c.w, c.h);
    Frame();
    auto* cv = canvas.GetComponent<Canvas>();
    EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4f) << c.match << " " << c.w << "x" << c.h;
    Vector2 size = cv->rectTransform().size();
    // The canvas size times the scale must fill the screen: at scale 2, a 1600 by 600 screen makes
    // an 800 by 300 canvas.
    EXPECT_NEAR(size.x * c.scale, float(c.w), 0.01f);
    EXPECT_NEAR(size.y * c.scale, float(c.h), 0.01f);
  }
  // Minimised (0 x 0): the last scale stays, nothing divides by zero.
  input.SetScreenSize(0, 0);
  Frame();
  EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), 2, 1e-4f);
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

// The strip the banner keeps: every root canvas but one that ignores it is fitted
// above it, and never squeezed below half the screen.
TEST_F(CanvasFixture, ABottomInsetRaisesRootCanvasesThatDoNotIgnoreIt) {
  GameObject& screen = MakeCanvas();
  GameObject& cover = MakeCanvas(5);
  cover.GetComponent<Canvas>()->ignoresBottomInset = true;
  // 20 tall and centred 10 above the anchor, so its lower edge lies exactly on the canvas's bottom
  // edge.
  RectTransform& bottomEdge = MakeRect(screen, {0.5f, 0.0f}, {0, 10}, {100, 20});
  struct Case {
    float inset;
    float bottom;  // where the screen canvas starts
  };
  // A negative inset counts as 0 and 5000 is held to 300, half the screen height. The closing 0
  // shows that the canvas comes back down.
  for (Case c : {Case{0, 0}, Case{120, 120}, Case{-30, 0}, Case{5000, 300}, Case{0, 0}}) {
    SCOPED_TRACE(c.inset);
    system.SetBottomInset(c.inset);
    engine.Frame(1.0f / 30);
    auto corners = screen.GetComponent<Canvas>()->rectTransform().GetWorldCorners();
    EXPECT_NEAR(corners[0].y, c.bottom, 0.01f);
    EXPECT_NEAR(corners[2].y, 600.0f, 0.01f) << "the top edge stays";
    EXPECT_NEAR(bottomEdge.GetWorldCorners()[0].y, c.bottom, 0.01f) << "what stood on the bottom edge stands on the strip";
    EXPECT_NEAR(cover.GetComponent<Canvas>()->rectTransform().GetWorldCorners()[0].y, 0.0f, 0.01f);
  }
  // A canvas made while the strip is kept starts above it at once.
  system.SetBottomInset(80);
  GameObject& late = MakeCanvas();
  EXPECT_NEAR(late.GetComponent<Canvas>()->rectTransform().GetWorldCorners()[0].y, 80.0f, 0.01f);
}

}  // namespace
}  // namespace dd
