/*
 * Checks the quads that canvas elements hand to the backend, and how text is measured and glyphs
 * are found. A test builds elements with the fixture's helpers, runs a frame, then reads the quads
 * from `backend.last()`, so a changed property shows there only after another Frame(). Expected
 * positions are screen pixels counted from the lower left of an 800 by 600 screen, which puts a
 * centred element around (400, 300). Preferred sizes are read straight from the text, without a
 * frame.
 */
#include <filesystem>

#include "CanvasFixture.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/Text.h"

namespace dd {
namespace {

class Drawing : public CanvasFixture {
 protected:
  // Screen-space bounds of quad q of the last frame.
  Rect QuadBounds(size_t q) const {
    // q has to be below quadCount(): the index is used as it is.
    const auto& v = backend.last().vertices;
    // The bounds start inside out, beyond any screen coordinate used here, so the first vertex
    // replaces all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = q * 4; i < q * 4 + 4; ++i)
      x0 = std::min(x0, v[i].x), y0 = std::min(y0, v[i].y), x1 = std::max(x1, v[i].x), y1 = std::max(y1, v[i].y);
    return Rect::MinMaxRect(x0, y0, x1, y1);
  }
  // Adds up the quads one by one, so the sum equals the visible area only while quads do not
  // overlap.
  float CoveredArea() const {
    // Each quad is drawn as triangles (0,1,2) and (0,2,3).
    const auto& v = backend.last().vertices;
    // Half the cross product of two edges; fabs makes the winding irrelevant. Legs of 10 and 10
    // give 50.
    auto tri = [&](size_t a, size_t b, size_t c) {
      return std::fabs((v[b].x - v[a].x) * (v[c].y - v[a].y) - (v[c].x - v[a].x) * (v[b].y - v[a].y)) * 0.5f;
    };
    float area = 0;
    for (size_t q = 0; q < backend.last().quadCount(); ++q)
      area += tri(q * 4, q * 4 + 1, q * 4 + 2) + tri(q * 4, q * 4 + 2, q * 4 + 3);
    return area;
  }
};

TEST_F(Drawing, NineSliceKeepsItsCornersAndFillsRadially) {
  GameObject& canvas = MakeCanvas();
  auto texture = std::make_shared<Texture>(32, 32);
  Image& panel = MakeImage(canvas, {0, 0}, {200, 100});
  // Borders of 10 leave 12 by 12 in the middle of the sprite; in the 200 by 100 panel that middle
  // stretches to 180 by 80.
  panel.sprite = Sprite::Create(texture, Rect(0, 0, 32, 32), {10, 10, 10, 10});
  panel.type = Image::Type::Sliced;
  Frame();
  ASSERT_EQ(backend.last().quadCount(), 9u);
  EXPECT_EQ(QuadBounds(0), Rect(300, 250, 10, 10));  // lower-left corner, unstretched
  EXPECT_EQ(QuadBounds(8), Rect(490, 340, 10, 10));  // upper-right
  EXPECT_EQ(QuadBounds(4), Rect(310, 260, 180, 80));

  // Smaller than its corners: they shrink evenly instead of overlapping.
  panel.rectTransform().SetSizeDelta({10, 10});
  Frame();
  // Two borders of 10 want 20 units but only 10 are there, so each is halved to 5.
  EXPECT_EQ(QuadBounds(0), Rect(395, 295, 5, 5));

  panel.type = Image::Type::Filled;
  panel.fillMethod = Image::FillMethod::Radial360;
  // The sweep is by angle: on a square, every eighth of a turn covers an eighth.
  panel.rectTransform().SetSizeDelta({100, 100});
  // Two, five and eight eighths of a turn: 0.625 must cover 6250 of the 10000 square pixels.
  for (float amount : {0.25f, 0.625f, 1.0f}) {
    panel.fillAmount = amount;
    Frame();
    EXPECT_NEAR(CoveredArea(), 100 * 100 * amount, 1.0f) << amount;
  }
  // Clockwise from the top, a quarter is the upper-right quarter.
  panel.fillOrigin = int(Image::Origin360::Top);
  panel.fillAmount = 0.25f;
  Frame();
  // The wedge may be cut into several quads, so their bounds are merged before comparing.
  Rect quarter = QuadBounds(0);
  for (size_t q = 1; q < backend.last().quadCount(); ++q) {
    Rect b = QuadBounds(q);
    quarter = Rect::MinMaxRect(std::min(quarter.xMin(), b.xMin()), std::min(quarter.yMin(), b.yMin()),
                               std::max(quarter.xMax(), b.xMax()), std::max(quarter.yMax(), b.yMax()));
  }
  EXPECT_EQ(quarter, Rect(400, 300, 50, 50));
  panel.rectTransform().SetSizeDelta({200, 100});
  panel.fillAmount = 0;
  Frame();
  EXPECT_EQ(backend.last().quadCount(), 0u);
  panel.fillMethod = Image::FillMethod::Horizontal;
  panel.fillAmount = 0.3f;
  Frame();
  // 0.3 of the width of 200 is 60, measured from the left edge at 300.
  EXPECT_EQ(QuadBounds(0), Rect(300, 250, 60, 100));
}

TEST_F(Drawing, HierarchyOrderWithinCanvasesSortOrderBetweenAndOutlinesBehind) {
  GameObject& top = MakeCanvas(5);
  GameObject& bottom = MakeCanvas(0);
  Image& banner = MakeImage(top, {0, 0}, {10, 10});
  banner.color = Color::red();
  Image& first = MakeImage(bottom, {0, 0}, {20, 20});
  first.color = Color::green();
  Image& second = MakeImage(bottom, {0, 0}, {30, 30});
  second.color = Color::blue();
  second.gameObject().AddComponent<Outline>().effectColor = Color::black();
  Frame();
  const auto& v = backend.last().vertices;
  // One green quad, four outline copies and the blue shape from the lower canvas, then one red
  // quad: 7.
  ASSERT_EQ(backend.last().quadCount(), 7u);
  EXPECT_EQ(v[0].g, 255);                        // first sibling first
  for (size_t q = 1; q <= 4; ++q) EXPECT_EQ(v[q * 4].b, 0) << q;  // outline copies under the shape
  EXPECT_EQ(v[5 * 4].b, 255);
  EXPECT_EQ(v[6 * 4].r, 255);                    // the higher canvas last
  EXPECT_EQ(backend.last().batches.size(), 1u) << "untextured quads share one draw call";
}

class Texts : public CanvasFixture {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!system.fonts().hasFont()) GTEST_SKIP() << "no UI font installed";
  }
  // Makes a new canvas on each call; `size` is the box the text wraps in and Fits() judges by.
  Text& MakeText(const std::string& s, Vector2 size) {
    RectTransform& rt = MakeRect(MakeCanvas(), {0.5f, 0.5f}, {0, 0}, size);
    auto& t = rt.gameObject().AddComponent<Text>();
    t.fontSize = 24;
    t.SetText(s);
    return t;
  }
};

TEST_F(Texts, PreferredSizeGrowsWithTheStringAndWraps) {
  Text& t = MakeText("Play", {300, 40});
  float shortWidth = t.preferredWidth();
  t.SetText("Play again");
  EXPECT_GT(t.preferredWidth(), shortWidth * 1.5f);
  float oneLine = t.preferredHeight();
  EXPECT_GT(oneLine, 20);
  EXPECT_TRUE(t.Fits());
  t.SetText("Играть снова");
  EXPECT_GT(t.preferredWidth(), shortWidth);

  // Too wide for its box: wrapped onto more lines, and reported as not fitting.
  t.SetText("A long sentence that has to wrap over several lines of this box");
  EXPECT_GT(t.preferredHeight(), oneLine * 2.5f);
  EXPECT_FALSE(t.Fits());
  // Japanese has no spaces and still wraps.
  t.SetText("これはとても長い日本語の文章で、箱の幅に収まりません");
  EXPECT_GT(t.preferredHeight(), oneLine * 1.5f);
  Frame();
  // The string has 26 characters, so more than 20 quads means that the wrapped lines were drawn
  // too.
  EXPECT_GT(backend.last().quadCount(), 20u);
}

TEST_F(Texts, ScriptsComeFromTheirFacesAndUnknownGlyphsAreReplacedOnce) {
  FontLibrary& fonts = system.fonts();
  EXPECT_EQ(fonts.FaceFor(U'A'), FontLibrary::kMainFace);
  EXPECT_EQ(fonts.FaceFor(U'Ж'), FontLibrary::kMainFace);
  if (!std::filesystem::exists(FontLibrary::Options{}.fallback.front())) GTEST_SKIP() << "no CJK font installed";
  EXPECT_EQ(fonts.FaceFor(U'対'), FontLibrary::kFirstFallback);
  EXPECT_GT(fonts.GetGlyph(U'対', 24, false, true).width, 0);

  // Counted after the lookups above, so that only what the text below logs is measured.
  size_t before = log.size();
  // The missing code point stands here twice and is drawn in two frames; a line for each
  // occurrence or each frame would exceed the one allowed.
  Text& t = MakeText("\U0010FFFD\U0010FFFD ok", {300, 40});
  Frame();
  Frame();
  EXPECT_EQ(log.size(), before + 1) << "one line for the missing glyph";
  EXPECT_GT(t.preferredWidth(), 0);
}

}  // namespace
}  // namespace dd
