// Object trees of the challenge list and of the dialog for a locked entry.
#include "ui/UIChallengeBuilders.h"

#include <algorithm>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectMask.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "ui/UIBuilder.h"
#include "ui/UIChallengeButton.h"
#include "ui/UIChallengesScreen.h"
#include "ui/UIGridLayout.h"
#include "ui/UINavigationController.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UISafeAreaController.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UIScrollView.h"
#include "ui/UITextButton.h"
#include "ui/UIUnlockDialog.h"

namespace dd {

namespace {

// Anchors are fractions of the parent with y growing upwards, so a negative y offset from kTop
// leads down into the parent and a positive one from kBottom leads up.
constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};

// Four columns fit an upright phone and a sideways window alike; more pages only add
// dots. The page dots stop at this many.
constexpr int kColumns = 4;
constexpr float kCell = 140, kGap = 30;
constexpr int kMaxDots = 8;

Image* ImageOf(Transform& button, int child) {
  return child < button.childCount() ? button.GetChild(child)->gameObject().GetComponent<Image>() : nullptr;
}

// The open look: the number in dark ink on the game's blue, the stars of the best
// result under it. The closed look: a slate face, the number in white and the stars
// still needed beside a star.
UIChallengeButton& ChallengeButton(UIBuilder& ui, Transform& grid, int index) {
  const UiTheme& theme = ui.theme();
  auto& button = ui.RoundButton<UIChallengeButton>(grid, "ChallengeButton" + std::to_string(index), kCenter, {0, 0},
                                                   kCell, theme.secondary);
  Transform& b = button.transform();
  // The child order is relied on here: the lip comes first and the face second. Apply recolours
  // both whenever the entry changes its look.
  button.lipImage = ImageOf(b, 0);
  button.faceImage = ImageOf(b, 1);

  // Both looks are built once, as siblings of the button's size; SetOpen and SetClosed later
  // switch their roots on and off instead of rebuilding anything.
  auto& open = ui.Rect(b, "Open", kCenter, {0, 0}, {kCell, kCell});
  button.openView.root = &open.gameObject();
  button.openView.face = theme.secondary;
  // The face colour at 60 percent brightness and full alpha, so the lip reads as the darker edge
  // of the same button.
  button.openView.lip = {theme.secondary.r * 0.6f, theme.secondary.g * 0.6f, theme.secondary.b * 0.6f, 1};
  button.openView.text = &ui.Label(open.transform(), "Title", kCenter, {0, 16}, {110, 64}, theme.titleSize,
                                   theme.secondaryText, Text::Anchor::MiddleCenter, true);
  UIProgressView& stars = button.openView.progressView;
  stars.filled = theme.star;
  stars.blank = theme.star;
  stars.filledColor = theme.gold;
  stars.blankColor = {0.10f, 0.20f, 0.45f, 0.65f};
  for (int i = 0; i < 4; ++i) {
    // The four stars sit at x = -36, -12, 12 and 36, centred under the number; being 26 wide and
    // 24 apart, neighbours overlap by 2.
    Image& star = ui.Picture(open.transform(), "Star" + std::to_string(i), kCenter, {-36 + 24.0f * i, -34}, {26, 26},
                             theme.star, stars.blankColor);
    star.raycastTarget = false;
    stars.icons.push_back(&star);
  }

  auto& closed = ui.Rect(b, "Closed", kCenter, {0, 0}, {kCell, kCell});
  button.closedView.root = &closed.gameObject();
  button.closedView.face = {0.22f, 0.26f, 0.40f, 1};
  button.closedView.lip = {0.12f, 0.14f, 0.24f, 1};
  button.closedView.text = &ui.Label(closed.transform(), "Title", kCenter, {0, 16}, {110, 64}, theme.titleSize,
                                     theme.textDim, Text::Anchor::MiddleCenter, true);
  ui.Picture(closed.transform(), "Star", kCenter, {-22, -34}, {30, 30}, theme.star, theme.gold).raycastTarget = false;
  button.closedView.count = &ui.Label(closed.transform(), "Count", kCenter, {18, -34}, {56, 36}, theme.bodySize - 8,
                                      theme.text, Text::Anchor::MiddleLeft, true);
  // One look shows at a time, so a fresh entry starts without the closed one until SetClosed runs.
  closed.gameObject().SetActive(false);
  return button;
}

}  // namespace

UIChallengesScreen& BuildChallengesScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme, int buttonsPerPage) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "ChallengesScreen", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UIChallengesScreen>();
  UIBuilder::Host(screen, uiRoot);
  RectTransform& frame = ui.SafeFrame(canvas);

  const int perPage = std::max(1, buttonsPerPage);
  // Rounds up, so a partly filled last row still gets its full height: 8 entries give (8 + 3) / 4
  // = 2 rows and a grid height of 2 * 140 + 30 = 310.
  const int rows = (perPage + kColumns - 1) / kColumns;
  const float gridHeight = rows * kCell + (rows - 1) * kGap;
  // The 250 covers the 90 above the grid and leaves 160 below it for the arrows and page dots.
  const float panelHeight = gridHeight + 250;
  // Under the player panel upright; sideways the panel's top clears the counters.
  auto& layout = canvas.AddComponent<UIOrientationLayout>();
  RectTransform& panel = ui.Panel(frame.transform(), "Panel", kCenter, {0, -60}, {680, panelHeight});
  layout.AddLandscape(panel, {0, -50});
  Transform& p = panel.transform();
  screen.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  screen.backButton =
      &ui.IconButton(p, "BackButton", kTopRight, {-44, -12}, 84, theme.danger, theme.cross, theme.dangerText, 0);

  // The page window clips a strip with a slot per page; a sideways drag slides the
  // strip and settles on a whole page, as the arrows do.
  const float pageWidth = kColumns * kCell + (kColumns - 1) * kGap;
  // Larger than the grid by one gap on each side, 710 for a grid 650 wide, so the mask does not
  // cut tightly along the buttons.
  RectTransform& window = ui.Rect(p, "Pages", kTop, {0, -90}, {pageWidth + 2 * kGap, gridHeight + 2 * kGap});
  // With the pivot on its top edge the window hangs from a point 60 below the panel's top,
  // whatever its height. The grid's own inset of 30 brings the first row back to 90.
  window.SetPivot({0.5f, 1.0f});
  window.SetAnchoredPosition({0, -90 + kGap});
  // Takes the drags that start between the buttons too.
  Image& catcher = window.gameObject().AddComponent<Image>();
  catcher.color = {0, 0, 0, 0};
  window.gameObject().AddComponent<RectMask>();
  // One slot wide for now; PlacePage widens it to the page count when the list opens.
  RectTransform& strip = ui.Rect(window.transform(), "Strip", {0, 1}, {0, 0}, {pageWidth + 2 * kGap, gridHeight});
  strip.SetPivot({0, 1});
  strip.SetAnchoredPosition({0, 0});
  auto& scroll = window.gameObject().AddComponent<UIScrollView>();
  scroll.content = &strip;
  // A slot is exactly as wide as the window, so a settled page fills it and the slots beside it
  // fall outside the mask.
  scroll.pageSize = pageWidth + 2 * kGap;
  screen.scrollView = &scroll;
  screen.pageStrip = &strip;
  // One grid serves all pages: SelectPage refills its buttons and PlacePage moves it to the slot
  // of the chosen page.
  RectTransform& grid = ui.Rect(strip.transform(), "Page", {0, 1}, {0, 0}, {pageWidth, gridHeight});
  grid.SetPivot({0, 1});
  grid.SetAnchoredPosition({kGap, -kGap});
  screen.page = &grid;
  auto& arrange = grid.gameObject().AddComponent<UIGridLayout>();
  arrange.cellSize = {kCell, kCell};
  arrange.spacing = {kGap, kGap};
  arrange.columns = kColumns;
  // The order matters, as a click is turned into an entry number from the button's place in this
  // list. Arrange runs after the loop, once all the cells exist.
  for (int i = 0; i < perPage; ++i) screen.buttons.push_back(&ChallengeButton(ui, grid.transform(), i));
  arrange.Arrange();

  screen.leftButton =
      &ui.IconButton(p, "LeftButton", kBottom, {-250, 74}, 84, theme.secondary, theme.arrow, theme.secondaryText, 180);
  screen.rightButton =
      &ui.IconButton(p, "RightButton", kBottom, {250, 74}, 84, theme.secondary, theme.arrow, theme.secondaryText, 0);
  UIPageIndicator& dots = screen.pageIndicator;
  // The page shown is the filled dot.
  dots.normal = theme.ring;
  dots.selected = theme.circle;
  RectTransform& row = ui.Rect(p, "PageDots", kBottom, {0, 74}, {kMaxDots * 36.0f, 40});
  for (int i = 0; i < kMaxDots; ++i) {
    // With eight dots 36 apart the offsets run from -3.5 * 36 = -126 to 126, which centres them on
    // the row.
    Image& dot = ui.Picture(row.transform(), "Dot" + std::to_string(i), kCenter, {(i - (kMaxDots - 1) / 2.0f) * 36, 0},
                            {24, 24}, theme.circle, theme.gold);
    dot.raycastTarget = false;
    dots.icons.push_back(&dot);
  }
  return screen;
}

UIUnlockDialog& BuildUnlockDialog(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "UnlockDialog", UISortOrder::kDialog);
  // Unlike the challenge screen, the dialog is not put on the navigation stack here, and its panel
  // hangs directly on the canvas.
  auto& dialog = canvas.AddComponent<UIUnlockDialog>();
  ui.Overlay(canvas.transform());
  const Vector2 size{600, 520};
  RectTransform& panel = ui.Panel(canvas.transform(), "Panel", kCenter, {0, 0}, size);
  Transform& p = panel.transform();
  dialog.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  // The text area follows the panel's size: 600 - 80 = 520 wide and 520 - 260 = 260 tall, raised
  // by 30 to leave more room below for the two buttons.
  Text& text = ui.Label(p, "Content", kCenter, {0, 30}, {size.x - 80, size.y - 260}, theme.bodySize, theme.text,
                        Text::Anchor::MiddleCenter);
  text.lineSpacing = 1.1f;
  dialog.text = &text;
  dialog.confirmButton = &ui.TextButton(p, "Confirm", kBottom, {-124, 92}, {220, 92}, theme.primary, theme.primaryText);
  dialog.backButton = &ui.TextButton(p, "Cancel", kBottom, {124, 92}, {220, 92}, theme.danger, theme.dangerText);
  return dialog;
}

}  // namespace dd
