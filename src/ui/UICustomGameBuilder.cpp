/*
 * Builds the custom game screen from code: a panel with a header, a block of side buttons, a block
 * of round tabs and the two bottom buttons. Each widget is stored in the screen's fields as it is
 * made, in index order, because the screen wires its handlers from those fields when it starts.
 * Main blocks also register a sideways place with the orientation layout. Side buttons and tabs
 * get no text here; whoever fills the screen supplies it.
 */
#include "ui/UICustomGameBuilder.h"

#include <algorithm>
#include <string>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "ui/UIBuilder.h"
#include "ui/UICustomGameScreen.h"
#include "ui/UINavigationController.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UISafeAreaController.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UITextButton.h"

namespace dd {

namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};

// Upright: header, the sides, the rounds, the two buttons, one under the other.
// Sideways the panel is wider than tall: the sides on the left, the rounds on the right.
constexpr Vector2 kPortraitPanel{620, 740};
constexpr Vector2 kLandscapePanel{1120, 560};
constexpr float kTabWidth = 150;

// The chosen tab reads as chosen by being the disabled one, in full colour; the others
// are dimmed with light text (as the settings' rows).
void StyleTab(UITextButton& tab, const UiTheme& theme) {
  if (Text* t = tab.label.get()) t->fontSize = theme.bodySize - 7;
  Button& b = *tab.button;
  b.colors.normalColor = {0.40f, 0.45f, 0.58f, 1};
  b.colors.highlightedColor = {0.48f, 0.53f, 0.66f, 1};
  b.colors.disabledColor = {1, 1, 1, 1};
  b.ApplyState();
  // The first colour is for a tab that can be pressed, the second for the disabled one, which is
  // the chosen tab.
  tab.labelColors = UITextButton::LabelColors{theme.text, theme.secondaryText};
  if (Text* t = tab.label.get()) t->color = theme.text;
}

}  // namespace

UICustomGameScreen& BuildCustomGameScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme, int sides,
                                          int roundTabs) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "CustomGameScreen", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UICustomGameScreen>();
  UIBuilder::Host(screen, uiRoot);
  RectTransform& frame = ui.SafeFrame(canvas);

  auto& layout = canvas.AddComponent<UIOrientationLayout>();
  // Below the player panel, which stays over the menus.
  RectTransform& panel = ui.Panel(frame.transform(), "Panel", kCenter, {0, -50}, kPortraitPanel);
  layout.AddLandscape(panel, {0, -70}, kLandscapePanel);
  Transform& p = panel.transform();
  screen.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  layout.AddLabel(screen.header);

  // The sides: a number, then the button naming who plays it.
  RectTransform& players = ui.Rect(p, "Players", kTop, {0, -100}, {520, 60.0f + 112.0f * float(sides)});
  // With the pivot on the top edge the block hangs down from its position, whatever its height.
  // The position is set again because it now measures that edge instead of the middle.
  players.SetPivot({0.5f, 1});
  players.SetAnchoredPosition({0, -100});
  // At 520 wide the block spans -530 to -10 from the panel's middle, inside the left half of the
  // 1120 panel.
  layout.AddLandscape(players, {-270, -100});
  Transform& pl = players.transform();
  screen.playersHeader = &ui.Label(pl, "PlayersHeader", kTop, {0, -25}, {520, 50}, theme.bodySize, theme.textDim,
                                   Text::Anchor::MiddleCenter, true);
  for (int i = 0; i < sides; ++i) {
    // Row centres lie 112 apart, at -110 and -222 for two sides; buttons 96 tall leave a gap of
    // 16.
    float y = -110.0f - 112.0f * float(i);
    Image& badge = ui.Picture(pl, "Side" + std::to_string(i), kTop, {-210, y}, {80, 80}, theme.circle, theme.chip);
    badge.raycastTarget = false;
    Text& number = ui.Label(badge.transform(), "Number", kCenter, {0, 1}, {70, 60}, theme.bodySize, theme.text,
                            Text::Anchor::MiddleCenter, true);
    // People count the sides from 1, while the lists and the click event count from 0.
    number.SetText(std::to_string(i + 1));
    screen.playerNumbers.push_back(&number);
    auto& button = ui.TextButton(pl, "PlayerButton" + std::to_string(i), kTop, {50, y}, {400, 96}, theme.secondary,
                                 theme.secondaryText);
    screen.playerButtons.push_back(&button);
  }

  // The round counts on offer, as a row of tabs under their header.
  const float tabsWidth = float(roundTabs) * (kTabWidth + 12) + 12;
  // Follows the height of the sides' block with a gap of 24: two sides give -100 - 284 - 24 =
  // -408. More sides push the rounds further down when upright.
  const float roundsTop = -100.0f - players.sizeDelta().y - 24.0f;
  // Three tabs need 3 x 162 + 12 = 498, so the header's 520 decides the width; four need 660 and
  // widen the block.
  RectTransform& rounds = ui.Rect(p, "Rounds", kTop, {0, roundsTop}, {std::max(520.0f, tabsWidth), 150});
  rounds.SetPivot({0.5f, 1});
  rounds.SetAnchoredPosition({0, roundsTop});
  layout.AddLandscape(rounds, {270, -100});
  Transform& r = rounds.transform();
  Text& roundsHeader = ui.Label(r, "RoundsHeader", kTop, {0, -25}, {520, 50}, theme.bodySize, theme.textDim,
                                Text::Anchor::MiddleCenter, true);
  auto& tabs =
      ui.Rect(r, "RoundsPanel", kTop, {0, -110}, {tabsWidth, 82}).gameObject().AddComponent<UITabButtonsPanel>();
  tabs.header = &roundsHeader;
  for (int i = 0; i < roundTabs; ++i) {
    // Centres the row on its parent: three tabs stand at -162, 0 and 162, two at -81 and 81.
    float x = (float(i) - float(roundTabs - 1) / 2) * (kTabWidth + 12);
    auto& tab = ui.TextButton(tabs.transform(), "Round" + std::to_string(i), kCenter, {x, 0}, {kTabWidth, 82},
                              theme.secondary, theme.secondaryText);
    StyleTab(tab, theme);
    tabs.buttons.push_back(&tab);
  }
  screen.roundsPanel = &tabs;

  // The two buttons are 260 wide and centred 300 apart, which leaves 40 between them.
  auto& back = ui.TextButton(p, "BackButton", kBottom, {-150, 90}, {260, 96}, theme.danger, theme.dangerText);
  auto& play = ui.TextButton(p, "PlayButton", kBottom, {150, 90}, {260, 96}, theme.primary, theme.primaryText);
  screen.backButton = &back;
  screen.playButton = &play;
  return screen;
}

}  // namespace dd
