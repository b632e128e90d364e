// Object trees of the multiplayer menu, the money rooms and the bonus match.
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "ui/UIBonusScreen.h"
#include "ui/UIBuilder.h"
#include "ui/UIMoneyMatchScreen.h"
#include "ui/UIMultiplayerScreen.h"
#include "ui/UIOnlineBuilders.h"
#include "ui/UIOnlineMenuFrame.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITextButton.h"

namespace dd {

namespace {

// Anchor points as fractions of the parent, x from the left and y from the bottom. Positions are
// offsets from them, so below kTop y is negative and above kBottom it is positive.
constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};
constexpr Vector2 kRight{1.0f, 0.5f};

// Play on the right, back on the left, along the panel's bottom.
void PlayAndBack(UIBuilder& ui, Transform& panel, Ref<UICustomButton>& play, Ref<UICustomButton>& back) {
  const UiTheme& theme = ui.theme();
  // The centres are 300 apart and each button is 260 wide, which leaves a gap of 40. The results
  // go out through the references, so a caller passes the screen's own fields.
  back = &ui.TextButton(panel, "BackButton", kBottom, {-150, 80}, {260, 96}, theme.danger, theme.dangerText);
  play = &ui.TextButton(panel, "PlayButton", kBottom, {150, 80}, {260, 96}, theme.primary, theme.primaryText);
}

Text& Outlined(Text& text, const UiTheme& theme) {
  // Returns the label it was given, so the call can wrap the one that creates it.
  text.gameObject().AddComponent<Outline>().effectColor = theme.textOutline;
  return text;
}

// One history row: the kind of match, won or lost, the opponent's rank on a badge, the
// prize and the date, on a dark well.
UIMultiplayerScreen::UIHistoryView::Row HistoryRow(UIBuilder& ui, Transform& parent, int index, float y) {
  const UiTheme& theme = ui.theme();
  const int size = theme.bodySize - 8;
  Image& well = ui.Picture(parent, "Row" + std::to_string(index), kTop, {0, y}, {620, 52}, theme.pill, theme.well);
  // Decoration only; as a raycast target it would take the presses that land on the row.
  well.raycastTarget = false;
  Transform& w = well.transform();
  UIMultiplayerScreen::UIHistoryView::Row row;
  // ShowPage switches this object, which takes the well and all its labels on or off together.
  row.object = &well.gameObject();
  // The columns are placed by their centres in a well that reaches from -310 to 310: type -305 to
  // -115, result -113 to 37, badge 40 to 88, prize 91 to 205, date 208 to 304. There are only 2 or
  // 3 units between them, so widening one means moving its neighbours.
  row.type = &ui.Label(w, "Type", kCenter, {-210, 1}, {190, 44}, size, theme.text, Text::Anchor::MiddleLeft, true);
  row.result = &ui.Label(w, "Result", kCenter, {-38, 1}, {150, 44}, size, theme.textDim, Text::Anchor::MiddleCenter);
  Image& badge = ui.Picture(w, "Rank", kCenter, {64, 0}, {48, 48}, theme.circle, theme.secondary);
  badge.raycastTarget = false;
  row.rank = &ui.Label(badge.transform(), "Value", kCenter, {0, 1}, {46, 40}, size, theme.secondaryText,
                       Text::Anchor::MiddleCenter, true);
  row.prize = &ui.Label(w, "Prize", kCenter, {148, 1}, {114, 44}, size, theme.gold, Text::Anchor::MiddleCenter, true);
  row.when = &ui.Label(w, "When", kCenter, {256, 1}, {96, 44}, size, theme.textDim, Text::Anchor::MiddleRight);
  return row;
}

}  // namespace

UIMultiplayerScreen& BuildMultiplayerScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  // Upright: the match buttons in a column, the history under them. Sideways: the
  // buttons on the left, the history and back on the right.
  auto f = MenuFrameOf<UIMultiplayerScreen>(ui, uiRoot, "MultiplayerScreen", {640, 960}, {1400, 640}, -80, -70);
  // The frame brings the screen, its panel and the layout that takes the sideways positions.
  UIMultiplayerScreen& screen = f.screen;
  Transform& p = f.panel.transform();

  // One match button to build; slot points at the screen's field that receives it, so a single
  // loop can fill them all.
  struct Entry {
    const char* name;
    Color fill, text;
    Ref<UICustomButton>* slot;
  };
  const Entry entries[] = {
      {"MoneyMatchButton", theme.gold, theme.goldText, &screen.moneyMatchButton},
      {"InviteFriendButton", theme.secondary, theme.secondaryText, &screen.inviteFriendButton},
      {"BonusMatchButton", theme.primary, theme.primaryText, &screen.bonusMatchButton},
      {"TournamentButton", theme.secondary, theme.secondaryText, &screen.tournamentButton},
      {"LeaderboardButton", theme.secondary, theme.secondaryText, &screen.leaderboardButton},
  };
  // The column is packed tight enough that the header clears the player panel above it.
  float y = -98;
  // Table order is the order from top to bottom. The centres run -98, -184, -270, -356, -442: 86
  // apart for buttons 78 high, a gap of 8. The last one ends at -481, just above the history at
  // -486, so another entry would need the history moved.
  for (const Entry& e : entries) {
    UITextButton& button = ui.TextButton(p, e.name, kTop, {0, y}, {480, 78}, e.fill, e.text);
    *e.slot = &button;
    // Sideways the column keeps its spacing and moves 340 to the left and 20 down.
    f.layout.AddLandscape(RectTransform::Ensure(button.gameObject()), {-340, y - 20});
    y -= 86;
  }

  // The history: a header, a page of rows (or the empty note) and the pager.
  RectTransform& history = ui.Rect(p, "History", kTop, {0, -490}, {620, 360});
  // With the pivot on the top edge, y gives the top of the block instead of its centre. The
  // position is therefore set again after the pivot: from -486 the block, 360 high, reaches down
  // to -846.
  history.SetPivot({0.5f, 1});
  history.SetAnchoredPosition({0, -486});
  f.layout.AddLandscape(history, {340, -90});
  Transform& h = history.transform();
  UIMultiplayerScreen::UIHistoryView& view = screen.historyView;
  view.background = &history.gameObject();
  view.header = &Outlined(ui.Label(h, "Header", kTop, {0, -22}, {580, 44}, theme.bodySize - 4, theme.textDim,
                                   Text::Anchor::MiddleCenter, true),
                          theme);
  // Lies over the area of the rows, but ShowPage gives it text only when there are no entries, and
  // then every row is off.
  view.empty =
      &ui.Label(h, "Empty", kTop, {0, -120}, {560, 100}, theme.bodySize - 6, theme.textDim, Text::Anchor::MiddleCenter);
  view.empty->horizontalOverflow = Text::HorizontalWrap::Wrap;
  // The number of rows is the page size, as the view divides by rows.size(). Their centres are
  // -76, -132, -188 and -244, and the wells are 52 high, so the last ends at -270. The pager
  // buttons start at -288; a fifth row would run into them.
  for (int i = 0; i < 4; ++i) view.rows.push_back(HistoryRow(ui, h, i, -76.0f - 56.0f * float(i)));
  view.pageLabel = &ui.Label(h, "Page", kTop, {0, -318}, {160, 44}, theme.bodySize - 6, theme.text,
                             Text::Anchor::MiddleCenter, true);
  // Both pager buttons use the same arrow picture, turned by 180 for previous and by 0 for next.
  view.previousButton =
      &ui.IconButton(h, "PreviousPage", kTop, {-150, -318}, 60, theme.secondary, theme.arrow, theme.secondaryText, 180);
  view.nextButton =
      &ui.IconButton(h, "NextPage", kTop, {150, -318}, 60, theme.secondary, theme.arrow, theme.secondaryText, 0);

  // No text is passed here; UpdateLocalization sets it by tag.
  screen.backButton = &ui.TextButton(p, "BackButton", kBottom, {0, 62}, {260, 90}, theme.danger, theme.dangerText);
  // The same x as the history's, so sideways the button sits centred under it.
  f.layout.AddLandscape(RectTransform::Ensure(screen.backButton->gameObject()), {340, 70});
  return screen;
}

UIMoneyMatchScreen& BuildMoneyMatchScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  auto f = MenuFrameOf<UIMoneyMatchScreen>(ui, uiRoot, "MoneyMatchScreen", {600, 640}, {900, 640});
  UIMoneyMatchScreen& screen = f.screen;
  Transform& p = f.panel.transform();

  // The room between its arrows: what it takes, then what its winner gets.
  RectTransform& room = ui.Rect(p, "Room", kTop, {0, -290}, {420, 360});
  Transform& r = room.transform();
  auto caption = [&](const char* name, float at) -> Text& {
    return ui.Label(r, name, kTop, {0, at}, {400, 48}, theme.bodySize, theme.textDim, Text::Anchor::MiddleCenter, true);
  };
  auto amount = [&](const char* name, float at, Color color) -> Text& {
    Image& well = ui.Picture(r, std::string(name) + "Well", kTop, {0, at}, {340, 96}, theme.pill, theme.well);
    well.raycastTarget = false;
    // The coin covers 22 to 82 from the well's left edge. The value is shifted 30 to the right of
    // the centre, so it starts at 85 and clears the coin.
    ui.Picture(well.transform(), "Coin", kLeft, {52, 0}, {60, 60}, theme.coin, Color::white()).raycastTarget = false;
    return Outlined(ui.Label(well.transform(), "Value", kCenter, {30, 2}, {230, 80}, theme.titleSize, color,
                             Text::Anchor::MiddleCenter, true),
                    theme);
  };
  // The prize pair repeats the bet pair 170 lower. Its well ends at -328, inside the 360 of the
  // room block.
  screen.betCaption = &caption("BetCaption", -30);
  screen.betLabel = &amount("Bet", -110, theme.text);
  screen.prizeCaption = &caption("PrizeCaption", -200);
  screen.prizeLabel = &amount("Prize", -280, theme.gold);
  screen.leftButton =
      &ui.IconButton(p, "LeftButton", kLeft, {0, 30}, 96, theme.secondary, theme.arrow, theme.secondaryText, 180);
  screen.rightButton =
      &ui.IconButton(p, "RightButton", kRight, {0, 30}, 96, theme.secondary, theme.arrow, theme.secondaryText, 0);
  // Half over the panel's edges upright, inside them sideways where there is room.
  f.layout.AddLandscape(RectTransform::Ensure(screen.leftButton->gameObject()), {90, 30});
  // The offset counts from the anchored edge, so inward is +90 on the left and -90 on the right.
  f.layout.AddLandscape(RectTransform::Ensure(screen.rightButton->gameObject()), {-90, 30});
  PlayAndBack(ui, p, screen.playButton, screen.backButton);
  return screen;
}

UIBonusScreen& BuildBonusScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  // Sideways, the offer on the left, the rewards and the time on the right.
  auto f = MenuFrameOf<UIBonusScreen>(ui, uiRoot, "BonusScreen", {620, 820}, {1100, 600}, -40, -90);
  UIBonusScreen& screen = f.screen;
  Transform& p = f.panel.transform();

  Text& message =
      ui.Label(p, "Message", kTop, {0, -190}, {540, 220}, theme.bodySize, theme.text, Text::Anchor::MiddleCenter);
  // Wraps inside the box; a long message would otherwise run past its sides.
  message.horizontalOverflow = Text::HorizontalWrap::Wrap;
  screen.message = &message;
  // Sideways the size changes too: 480 wide around -260 ends at -20, while the rewards, 540 wide
  // around 260, start at -10. At the upright width of 540 the two would overlap.
  f.layout.AddLandscape(message.rectTransform(), {-260, -230}, Vector2{480, 300});

  RectTransform& rewards = ui.Rect(p, "Rewards", kTop, {0, -390}, {540, 150});
  f.layout.AddLandscape(rewards, {260, -170});
  Transform& rw = rewards.transform();
  screen.rewardView.background = &rewards.gameObject();
  screen.rewardView.header = &Outlined(ui.Label(rw, "Header", kTop, {0, -24}, {520, 48}, theme.bodySize, theme.textDim,
                                                Text::Anchor::MiddleCenter, true),
                                       theme);
  // Builds a well with an icon and returns only its value label, the part the screen writes to.
  // The wells are 230 wide around -130 and 130, which leaves 30 between them.
  auto reward = [&](const char* name, float x, const SpritePtr& icon, Color iconColor) -> Text& {
    Image& well = ui.Picture(rw, std::string(name) + "Well", kTop, {x, -100}, {230, 84}, theme.pill, theme.well);
    well.raycastTarget = false;
    ui.Picture(well.transform(), "Icon", kLeft, {46, 0}, {54, 54}, icon, iconColor).raycastTarget = false;
    return Outlined(ui.Label(well.transform(), "Value", kCenter, {28, 2}, {150, 70}, theme.titleSize - 8, theme.text,
                             Text::Anchor::MiddleCenter, true),
                    theme);
  };
  // White leaves the coin picture in its own colours, while the star is tinted gold.
  screen.rewardView.money = &reward("Money", -130, theme.coin, Color::white());
  screen.rewardView.stars = &reward("Stars", 130, theme.star, theme.gold);

  screen.timeLabel = ui.Pill(p, "Time", kTop, {0, -560}, 80, theme.bodySize, theme.chip, theme.text);
  // The same x as the rewards, so sideways the time stays centred under them.
  f.layout.AddLandscape(*screen.timeLabel.transform, {260, -340});
  f.layout.AddLabel(screen.timeLabel);
  PlayAndBack(ui, p, screen.playButton, screen.backButton);
  return screen;
}

}  // namespace dd
