// The framework's window onto larger content: a mask cuts what is drawn and pressed, a
// scroll view follows a finger and settles on pages, a grid lays cells out in rows.
#include <algorithm>

#include "UiFixture.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectMask.h"
#include "ui/UIBuilder.h"
#include "ui/UIGridLayout.h"
#include "ui/UIScrollView.h"

using namespace dd;

namespace {

// A 400 x 200 window in the middle of a 720 x 1280 screen (one pixel a unit), over a
// strip of three 400-wide pages, each with a button in its middle.
class ScrollFixture : public UiFixture {
 protected:
  ScrollFixture() {
    UIBuilder ui(engine, theme);
    GameObject& canvas = ui.Canvas(root, "List", 10);
    canvas.GetComponent<Canvas>()->SetEnabled(true);
    RectTransform& window = ui.Rect(canvas.transform(), "Viewport", {0.5f, 0.5f}, {0, 0}, {400, 200});
    Image& back = window.gameObject().AddComponent<Image>();
    back.color = {0, 0, 0, 0.5f};
    window.gameObject().AddComponent<RectMask>();
    RectTransform& strip = ui.Rect(window.transform(), "Content", {0, 1}, {0, 0}, {1200, 200});
    strip.SetPivot({0, 1});
    strip.SetAnchoredPosition({0, 0});
    for (int i = 0; i < 3; ++i) {
      Image& b = ui.Picture(strip.transform(), "Page" + std::to_string(i), {0, 0.5f}, {200 + 400.0f * i, 0}, {160, 100},
                            nullptr, Color::white());
      buttons.push_back(&b.gameObject().AddComponent<Button>());
      buttons.back()->onClick.Subscribe([this, i] { clicked.push_back(i); });
    }
    scroll = &window.gameObject().AddComponent<UIScrollView>();
    scroll->content = &strip;
    scroll->pageSize = 400;
    scroll->onPageChanged.Subscribe([this](int p) { pages.push_back(p); });
    Frame();
  }
  // One finger across the screen in steps, as a person drags.
  void Drag(Vector2 from, Vector2 to, int steps = 8) {
    input.Push(InputEvent::Down(1, from));
    Frame();
    for (int s = 1; s <= steps; ++s) {
      input.Push(InputEvent::Move(1, Vector2::Lerp(from, to, float(s) / steps)));
      Frame();
    }
    input.Push(InputEvent::Up(1, to));
    Frame();
  }
  const DrawList& List() const { return system.lastDrawList(); }

  UIScrollView* scroll = nullptr;
  std::vector<Button*> buttons;
  std::vector<int> clicked, pages;
};

class GridFixture : public UiFixture {};

}  // namespace

TEST_F(ScrollFixture, TheMaskCutsWhatIsDrawnAndWhatIsPressed) {
  // The window spans x 160..560; page 0's button is inside, page 1's wholly outside.
  const DrawList& list = List();
  ASSERT_GT(list.quadCount(), 1u);
  for (size_t q = 0; q < list.quadCount(); ++q)
    for (int v = 0; v < 4; ++v) {
      const auto& vertex = list.vertices[q * 4 + size_t(v)];
      EXPECT_GE(vertex.x, 160.0f - 0.01f);
      EXPECT_LE(vertex.x, 560.0f + 0.01f);
    }
  // Half a page on: page 0's button (x 280..440 then 80..240) is cut at the window's edge
  // with its texture coordinates, page 1's (480..640) at the other edge.
  scroll->ScrollTo({-200, 0});
  Frame();
  float cutMinX = 1e9f, cutMaxU = 0;
  bool cutFound = false;
  for (size_t q = 0; q < List().quadCount(); ++q) {
    const auto* v = &List().vertices[q * 4];
    if (v[0].x == 160.0f && v[3].x == 240.0f) {
      cutFound = true;
      cutMinX = v[0].x;
      cutMaxU = v[3].u - v[0].u;
    }
  }
  ASSERT_TRUE(cutFound);
  EXPECT_FLOAT_EQ(cutMinX, 160.0f);
  EXPECT_NEAR(cutMaxU, 0.5f, 1e-4f);  // the right half of the picture, 80 of its 160 px

  // A tap on page 1's button where the window shows it clicks; one on the part that
  // sticks out past the window's edge reaches nothing.
  Tap({500, 640});
  Tap({620, 640});
  EXPECT_EQ(clicked, (std::vector<int>{1}));
}

TEST_F(ScrollFixture, TheContentFollowsTheFingerStopsAtItsEdgesAndSettlesOnPages) {
  Drag({500, 640}, {380, 640});  // 120 px left: not yet half a page
  EXPECT_FLOAT_EQ(scroll->offset().x, 0.0f);
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(clicked.empty()) << "a drag that began on a button never clicks it";

  input.Push(InputEvent::Down(1, {500, 640}));
  Frame();
  for (int s = 1; s <= 6; ++s) {
    input.Push(InputEvent::Move(1, {500.0f - 50.0f * s, 640}));
    Frame();
  }
  EXPECT_TRUE(scroll->dragging());
  EXPECT_NEAR(scroll->offset().x, -300.0f + 10.0f, 10.5f);  // follows, less the drag threshold
  input.Push(InputEvent::Up(1, {200, 640}));
  Frame();
  EXPECT_FLOAT_EQ(scroll->offset().x, -400.0f);
  EXPECT_EQ(pages, (std::vector<int>{1}));

  // Far past the last page: held at the edge, on the last page.
  Drag({540, 640}, {170, 640});
  Drag({540, 640}, {170, 640});
  EXPECT_FLOAT_EQ(scroll->offset().x, -800.0f);
  EXPECT_EQ(scroll->page(), 2);
  EXPECT_EQ(scroll->pageCount(), 3);
  Drag({170, 640}, {540, 640});
  EXPECT_EQ(scroll->page(), 1);
  scroll->SetPage(9);
  EXPECT_EQ(scroll->page(), 2);
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_TRUE(clicked.empty());
}

TEST_F(GridFixture, AGridLaysItsActiveCellsInRowsAndGrowsToHoldThem) {
  GameObject& grid = engine.CreateGameObject("Grid", &root);
  RectTransform::Ensure(grid).SetSizeDelta({400, 10});
  auto& layout = grid.AddComponent<UIGridLayout>();
  layout.cellSize = {100, 50};
  layout.spacing = {10, 20};
  layout.padding = {5, 8};
  layout.columns = 3;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i)
    cells.push_back(&RectTransform::Ensure(engine.CreateGameObject("Cell", &grid.transform())));
  Frame();
  struct Case {
    int cell;
    Vector2 at;
  };
  for (Case c : {Case{0, {55, -33}}, Case{2, {275, -33}}, Case{3, {55, -103}}, Case{4, {165, -103}}})
    EXPECT_EQ(cells[size_t(c.cell)]->anchoredPosition(), c.at) << c.cell;
  EXPECT_EQ(layout.rows(), 2);
  EXPECT_FLOAT_EQ(RectTransform::Ensure(grid).size().y, 8 + 50 + 20 + 50 + 8);
  // A cell switched off leaves no hole: the next one moves up into its place.
  cells[1]->gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(cells[2]->anchoredPosition(), Vector2(165, -33));
  EXPECT_EQ(cells[4]->anchoredPosition(), Vector2(55, -103));
}
