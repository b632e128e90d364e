// Object trees of the main menu, the settings screen and the player panel.
#include "ui/UIMenuBuilders.h"

#include <iterator>
#include <string>

#include "audio_text/Localizator.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "ui/UIBuilder.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UINavigationController.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UISafeAreaController.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UISettingsScreen.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UITextButton.h"

namespace dd {

namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};

void Outlined(Text& text, const UiTheme& theme) {
  auto& o = text.gameObject().AddComponent<Outline>();
  o.effectColor = theme.textOutline;
}

// A row of tabs under its header, the chosen one in full colour (it is the disabled
// one), the others dimmed with light text: as the pause menu's sound switch.
UITabButtonsPanel& TabRow(UIBuilder& ui, Transform& panel, const std::string& name, float y, float tabWidth) {
  const UiTheme& theme = ui.theme();
  Text& header = ui.Label(panel, name + "Header", kTop, {0, y}, {520, 50}, theme.bodySize, theme.textDim,
                          Text::Anchor::MiddleCenter, true);
  auto& tabs =
      ui.Rect(panel, name, kTop, {0, y - 84}, {3 * tabWidth + 24, 82}).gameObject().AddComponent<UITabButtonsPanel>();
  tabs.header = &header;
  for (int i = 0; i < 3; ++i) {
    auto& tab = ui.TextButton(tabs.transform(), name + std::to_string(i), kCenter, {float(i - 1) * (tabWidth + 12), 0},
                              {tabWidth, 82}, theme.secondary, theme.secondaryText);
    if (Text* t = tab.label.get()) t->fontSize = theme.bodySize - 7;
    Button& b = *tab.button;
    b.colors.normalColor = {0.40f, 0.45f, 0.58f, 1};
    b.colors.highlightedColor = {0.48f, 0.53f, 0.66f, 1};
    b.colors.disabledColor = {1, 1, 1, 1};
    b.ApplyState();
    tab.labelColors = UITextButton::LabelColors{theme.text, theme.secondaryText};
    if (Text* t = tab.label.get()) t->color = theme.text;
    tabs.buttons.push_back(&tab);
  }
  return tabs;
}

UIPlayerPanel::UIInfoPanel Counter(UIBuilder& ui, Transform& row, const std::string& name, const SpritePtr& icon,
                                   Color iconColor) {
  const UiTheme& theme = ui.theme();
  constexpr float kHeight = 64, kIcon = 48, kPad = 40;
  UIDynamicLabel pill =
      ui.Pill(row, name, kLeft, {0, 0}, kHeight, theme.bodySize, theme.chip, theme.text, kPad + kIcon);
  if (Text* t = pill.label.get()) {
    RectTransform& rt = t->rectTransform();
    rt.SetAnchoredPosition({kIcon / 2 + 4, rt.anchoredPosition().y});
    Outlined(*t, theme);
  }
  Transform& back = pill.background->transform();
  ui.Picture(back, "Icon", kLeft, {kIcon / 2 + 10, 0}, {kIcon, kIcon}, icon, iconColor).raycastTarget = false;
  UIPlayerPanel::UIInfoPanel counter;
  static_cast<UIDynamicLabel&>(counter) = pill;
  return counter;
}

}  // namespace

UIMainMenuScreen& BuildMainMenuScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "MainMenuScreen", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UIMainMenuScreen>();
  UIBuilder::Host(screen, uiRoot);
  Transform& frame = ui.SafeFrame(canvas).transform();

  // Below the player panel, the table turning behind it. Sideways there is not the
  // height for one column: the buttons stand in two, the settings under them.
  auto& layout = canvas.AddComponent<UIOrientationLayout>();
  RectTransform& panel = ui.Panel(frame, "Panel", kCenter, {0, -40}, {560, 760});
  layout.AddLandscape(panel, {0, -70}, Vector2{1000, 500});
  Transform& p = panel.transform();
  screen.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);

  struct Entry {
    const char* name;
    Color fill, text;
    Ref<UICustomButton>* slot;
  };
  const Entry entries[] = {
      {"ChallengesButton", theme.primary, theme.primaryText, &screen.challengesButton},
      {"MultiplayerButton", theme.secondary, theme.secondaryText, &screen.multiplayerButton},
      {"CustomGameButton", theme.secondary, theme.secondaryText, &screen.customGameButton},
      {"DailyRewardButton", theme.gold, theme.goldText, &screen.dailyRewardButton},
      {"SettingsButton", theme.secondary, theme.secondaryText, &screen.settingsButton},
  };
  float y = -130;
  int i = 0;
  for (const Entry& e : entries) {
    UITextButton& button = ui.TextButton(p, e.name, kTop, {0, y}, {460, 100}, e.fill, e.text);
    *e.slot = &button;
    // Two by two, the last one alone in the middle.
    bool last = i == int(std::size(entries)) - 1;
    layout.AddLandscape(RectTransform::Ensure(button.gameObject()),
                        {last ? 0.0f : (i % 2 ? 240.0f : -240.0f), -140.0f - 126.0f * float(i / 2)});
    y -= 124;
    ++i;
  }
  return screen;
}

UISettingsScreen& BuildSettingsScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "SettingsScreen", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UISettingsScreen>();
  UIBuilder::Host(screen, uiRoot);
  ui.Overlay(canvas.transform());

  RectTransform& panel = ui.Panel(canvas.transform(), "Panel", kCenter, {0, 0}, {620, 640});
  Transform& p = panel.transform();
  screen.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  screen.soundsPanel = &TabRow(ui, p, "Sounds", -100, 170);
  screen.languagesPanel = &TabRow(ui, p, "Languages", -290, 170);
  // Each language names itself, whatever language is shown.
  const char* languages[] = {"English", "Russian", "Japanese"};
  for (size_t i = 0; i < screen.languagesPanel->buttons.size(); ++i)
    if (UICustomButton* b = screen.languagesPanel->buttons[i].get())
      b->SetParams(Localizator::GetTextByTag(engine, languages[i]));
  screen.backButton = &ui.TextButton(p, "BackButton", kBottom, {0, 92}, {300, 96}, theme.primary, theme.primaryText);
  return screen;
}

UIPlayerPanel& BuildPlayerPanel(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  // Just under the screens: the menu leaves the top free for it, and a question or the
  // settings dim it with everything else.
  GameObject& canvas = ui.Canvas(uiRoot, "PlayerPanel", UISortOrder::kScreen - 1);
  auto& panel = canvas.AddComponent<UIPlayerPanel>();
  Transform& frame = ui.SafeFrame(canvas).transform();

  constexpr float kAvatar = 112, kTopY = -84;
  // The backdrop behind the counters, growing to the right from behind the avatar.
  RectTransform& row = ui.Rect(frame, "Counters", kTopLeft, {0, kTopY}, {10, 76});
  row.SetPivot({0, 0.5f});
  row.SetAnchoredPosition({0, kTopY});
  Image& backdrop = ui.Picture(row.transform(), "Backdrop", kLeft, {0, 0}, {100, 80}, theme.pill, theme.chip);
  backdrop.rectTransform().SetPivot({0, 0.5f});
  backdrop.rectTransform().SetAnchoredPosition({40, 0});
  backdrop.raycastTarget = false;
  panel.background.background = &backdrop.gameObject();
  panel.background.transform = &backdrop.rectTransform();
  // The counters start right of the avatar; the backdrop runs from under the avatar to
  // a little past the last counter.
  panel.rowStart = 40 + kAvatar + 8 + panel.spacing;
  panel.background.dynamicWidth = {true, panel.rowStart - 40 + 2 * panel.spacing + 8};

  panel.starsPanel = Counter(ui, row.transform(), "Stars", theme.star, theme.gold);
  panel.moneyPanel = Counter(ui, row.transform(), "Money", theme.coin, Color::white());
  panel.boosterPanel = Counter(ui, row.transform(), "Boosters", theme.circle, theme.danger);

  // The avatar button over the backdrop's round end, the rank badge on its corner.
  auto& profile = ui.RoundButton<UICustomButton>(frame, "ProfileButton", kTopLeft, {40 + kAvatar / 2 + 8, kTopY},
                                                 kAvatar, theme.secondary);
  Image& avatar = ui.Picture(profile.transform(), "Avatar", kCenter, {0, 0}, {kAvatar - 14, kAvatar - 14}, theme.circle,
                             {0.80f, 0.88f, 1.0f});
  avatar.raycastTarget = false;
  Transform& figure = ui.Stretch(avatar.transform(), "Figure").transform();
  ui.Picture(figure, "Head", kCenter, {0, 14}, {40, 40}, theme.circle, theme.secondaryText).raycastTarget = false;
  ui.Picture(figure, "Shoulders", kBottom, {0, 14}, {66, 34}, theme.pill, theme.secondaryText).raycastTarget = false;
  panel.avatarView = &avatar;
  panel.defaultAvatar = theme.circle;
  panel.defaultColor = avatar.color;
  panel.defaultFigure = &figure.gameObject();
  panel.profileButton = &profile;

  // Beside the button, not in it: the rank stays when the profile button goes.
  Image& badge = ui.Picture(frame, "Rank", kTopLeft, {40 + kAvatar + 8 - 10, kTopY - kAvatar / 2 + 14}, {52, 52},
                            theme.circle, theme.gold);
  badge.raycastTarget = false;
  Text& rank = ui.Label(badge.transform(), "Text", kCenter, {0, 1}, {50, 44}, theme.bodySize - 8, theme.goldText,
                        Text::Anchor::MiddleCenter, true);
  panel.rankView.background = &badge.gameObject();
  panel.rankView.image = &badge;
  panel.rankView.text = &rank;
  panel.rankView.styles = {
      {theme.goldText, theme.gold}, {theme.secondaryText, theme.secondary}, {theme.dangerText, theme.danger}};
  return panel;
}

}  // namespace dd
