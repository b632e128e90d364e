/*
 * Builds the leaderboard's object tree and hands its parts to the screen that fills them. Each
 * element is created at its upright place, and the orientation layout is given a second place for
 * when the screen turns sideways. Upright the rows form one column, sideways two, with the own row
 * below them either way. Both arrangements derive from the same constants, so the panel and its
 * rows shift together.
 */
#include "ui/UILeaderboardBuilder.h"

#include <string>

#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "ui/UIBuilder.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITextButton.h"

namespace dd {

namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};

// Rows are the same size either way up, so only their places change when it turns.
constexpr Vector2 kRow{600, 40};
constexpr Vector2 kOwnRow{600, 52};
// The upright step equals kRow's height, so rows touch; the sideways one leaves 4 units between
// them.
constexpr float kRowStep = 40, kRowsTop = 96, kLandscapeRowStep = 44;
constexpr int kRowFont = 28;  // 22 px on a sideways 720-pixel-high window
constexpr size_t kLandscapeColumn = 10;

// Half the row's height turns its top edge into its centre: row 0 upright is at -(96 + 0 + 20) =
// -116.
float RowY(size_t i, float step) { return -(kRowsTop + step * float(i) + kRow.y / 2); }

UILeaderboardScreen::RowView Row(UIBuilder& ui, Transform& panel, const std::string& name, Vector2 position,
                                 Vector2 size) {
  const UiTheme& theme = ui.theme();
  UILeaderboardScreen::RowView view;
  RectTransform& row = ui.Rect(panel, name, kTop, position, size);
  view.frame = &row;
  Image& mark = ui.Picture(row.transform(), "Mark", kCenter, {0, 0}, size, theme.rounded,
                           {theme.gold.r, theme.gold.g, theme.gold.b, 0.28f});
  mark.type = Image::Type::Sliced;
  mark.raycastTarget = false;
  // Starts off; of the rows built here, only the own row has its mark switched on.
  mark.SetEnabled(false);
  view.mark = &mark;
  const float w = size.x / 2;
  view.rank = &ui.Label(row.transform(), "Rank", kCenter, {-w + 50, 0}, {80, size.y}, kRowFont, theme.text,
                        Text::Anchor::MiddleRight, true);
  // In a 600-wide row the name spans 110 to 450 from the left edge, between the rank's end at 90
  // and the score's start at 450.
  view.name = &ui.Label(row.transform(), "Name", kCenter, {-w + 280, 0}, {340, size.y}, kRowFont, theme.text,
                        Text::Anchor::MiddleLeft);
  view.name->horizontalOverflow = Text::HorizontalWrap::Overflow;  // shortened to fit, never wrapped
  view.score = &ui.Label(row.transform(), "Score", kCenter, {w - 80, 0}, {140, size.y}, kRowFont, theme.text,
                         Text::Anchor::MiddleRight, true);
  return view;
}

}  // namespace

UILeaderboardScreen& BuildLeaderboardScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "LeaderboardScreen", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UILeaderboardScreen>();
  UIBuilder::Host(screen, uiRoot);
  ui.Overlay(canvas.transform());
  RectTransform& frame = ui.SafeFrame(canvas);
  auto& layout = canvas.AddComponent<UIOrientationLayout>();

  const float rowsHeight = kRowStep * UILeaderboardScreen::kRows;
  const float ownY = -(kRowsTop + rowsHeight + 16 + kOwnRow.y / 2);
  // The 200 under the rows holds the 16 gap, the 52-high own row and 132 for the close button,
  // whose top is at 116.
  RectTransform& panel = ui.Panel(frame.transform(), "Panel", kCenter, {0, -10}, {660, kRowsTop + rowsHeight + 200});
  const float landscapeRows = kLandscapeRowStep * kLandscapeColumn;
  layout.AddLandscape(panel, {0, -10}, Vector2{1360, kRowsTop + landscapeRows + 214});
  Transform& p = panel.transform();
  screen.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  layout.AddLabel(screen.header);

  for (size_t i = 0; i < UILeaderboardScreen::kRows; ++i) {
    RectTransform* row = nullptr;
    screen.rows[i] = Row(ui, p, "Row" + std::to_string(i), {0, RowY(i, kRowStep)}, kRow);
    row = screen.rows[i].frame.get();
    // The first ten rows go left and the rest right: row 12 stands at x 330 in the third line, y
    // -(96 + 88 + 20) = -204.
    const float x = i < kLandscapeColumn ? -330.0f : 330.0f;
    layout.AddLandscape(*row, {x, RowY(i % kLandscapeColumn, kLandscapeRowStep)});
  }
  screen.own = Row(ui, p, "OwnRow", {0, ownY}, kOwnRow);
  layout.AddLandscape(*screen.own.frame, {0, -(kRowsTop + landscapeRows + 16 + kOwnRow.y / 2)});
  screen.own.mark->SetEnabled(true);

  Text& empty = ui.Label(p, "Empty", kTop, {0, -(kRowsTop + 120)}, {560, 120}, theme.bodySize, theme.textDim,
                         Text::Anchor::MiddleCenter);
  layout.AddLandscape(empty.rectTransform(), {0, -(kRowsTop + 120)});
  screen.emptyLabel = &empty;
  screen.closeButton =
      &ui.TextButton(p, "CloseButton", kBottom, {0, 70}, {260, 92}, theme.secondary, theme.secondaryText);
  return screen;
}

}  // namespace dd
