// Object trees of the daily rewards and of the prize wheel.
#include "ui/UIDailyRewardBuilders.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/math/Quaternion.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIBuilder.h"
#include "ui/UIDailyRewardScreen.h"
#include "ui/UIDailySpinScreen.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIParticlesAnimation.h"
#include "ui/UIRewardButton.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITextButton.h"

namespace dd {

namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr float kWheel = 480;
// The amounts on the wedges: near-black ink reads on every wedge colour, the light
// ones and the red alike.
constexpr Color kInk{0.02f, 0.06f, 0.16f, 1.0f};

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

void Outlined(Text& text, const UiTheme& theme) {
  auto& o = text.gameObject().AddComponent<Outline>();
  o.effectColor = theme.textOutline;
}

// The pictures the designer's item icons name: coins for money, gears for boosters,
// stars for stars, larger amounts in richer colours.
std::map<std::string, UIWheelView::Icon> WheelIcons(const UiTheme& theme) {
  const Color booster = Mix(theme.secondary, theme.danger, 0.45f);
  return {
      {"MoneySmall", {theme.coin, Color::white()}},
      {"MoneyMedium", {theme.coin, Color::white()}},
      {"MoneyLarge", {theme.coin, Mix(Color::white(), theme.gold, 0.3f)}},
      {"MoneyHuge", {theme.coin, Mix(Color::white(), theme.gold, 0.6f)}},
      {"Booster", {theme.gear, booster}},
      {"Boosters", {theme.gear, Mix(booster, theme.danger, 0.5f)}},
      {"Star", {theme.star, theme.gold}},
      {"Stars", {theme.star, Mix(theme.gold, Color::white(), 0.3f)}},
  };
}

// The turning disc: a wedge per item, each item's picture and amount on it, a rim and
// a hub; the pointer above it stays put.
void Wheel(UIBuilder& ui, Transform& parent, UIDailySpinScreen& screen, int items, UIOrientationLayout& layout) {
  const UiTheme& theme = ui.theme();
  RectTransform& stand = ui.Rect(parent, "WheelStand", kCenter, {0, 90}, {kWheel + 40, kWheel + 100});
  layout.AddLandscape(stand, {-270, 10});
  Transform& s = stand.transform();
  ui.Picture(s, "Rim", kCenter, {0, -20}, {kWheel + 36, kWheel + 36}, theme.circle, theme.goldText).raycastTarget =
      false;
  RectTransform& disc = ui.Rect(s, "Wheel", kCenter, {0, -20}, {kWheel, kWheel});
  screen.spinAnimation.transform = &disc;
  const Color colors[] = {theme.secondary, theme.gold, theme.primary, theme.danger};
  const float step = 360.0f / float(items);
  // Drawn a kind at a time (the wedges, the pictures, the amounts), so that each kind
  // batches on its texture however many items the wheel has.
  for (int k = 0; k < items; ++k) {
    Image& wedge = ui.Picture(disc.transform(), "Segment" + std::to_string(k), kCenter, {0, 0}, {kWheel, kWheel},
                              theme.circle, Mix(colors[k % 4], Color::white(), k % 8 >= 4 ? 0.25f : 0.0f));
    wedge.type = Image::Type::Filled;
    wedge.fillMethod = Image::FillMethod::Radial360;
    wedge.fillOrigin = int(Image::Origin360::Top);
    wedge.fillClockwise = true;
    wedge.fillAmount = 1.0f / float(items);
    wedge.raycastTarget = false;
    // The wedge runs clockwise from the top: turned back half a wedge it is centred on
    // its item's place, `step` x k degrees anticlockwise from the pointer.
    wedge.transform().SetLocalRotation(Quaternion::Euler(0, 0, step * float(k) + step / 2));
  }
  ui.Picture(disc.transform(), "Hub", kCenter, {0, 0}, {110, 110}, theme.circle, theme.goldText).raycastTarget = false;
  // A spoke per item turned to its place, so what stands on it points outwards.
  auto spoke = [&](const char* name, int k) -> Transform& {
    RectTransform& rt = ui.Rect(disc.transform(), name + std::to_string(k), kCenter, {0, 0}, {10, 10});
    rt.transform().SetLocalRotation(Quaternion::Euler(0, 0, step * float(k)));
    return rt.transform();
  };
  screen.wheelView.items.resize(size_t(items));
  for (int k = 0; k < items; ++k) {
    Image& icon =
        ui.Picture(spoke("ItemIcon", k), "Icon", kCenter, {0, kWheel * 0.36f}, {74, 74}, theme.coin, Color::white());
    icon.raycastTarget = false;
    screen.wheelView.items[size_t(k)].icon = &icon;
  }
  ui.Picture(disc.transform(), "HubCap", kCenter, {0, 0}, {80, 80}, theme.coin, Color::white()).raycastTarget = false;
  for (int k = 0; k < items; ++k) {
    Text& amount = ui.Label(spoke("ItemLabel", k), "Label", kCenter, {0, kWheel * 0.22f}, {120, 46}, theme.bodySize - 4,
                            kInk, Text::Anchor::MiddleCenter, true);
    screen.wheelView.items[size_t(k)].label = &amount;
  }
  screen.wheelView.icons = WheelIcons(theme);
  Image& pointer = ui.Picture(s, "Pointer", kTop, {0, -44}, {84, 84}, theme.arrow, theme.danger);
  pointer.transform().SetLocalRotation(Quaternion::Euler(0, 0, -90));
  pointer.raycastTarget = false;
}

template <class Screen>
struct Framed {
  Screen& screen;
  Transform& frame;
  Transform& panel;
  UIOrientationLayout& layout;
};

// A screen on the screen stack with its panel under the player panel (its own size
// and place sideways) and its title over the panel's top edge.
template <class Screen>
Framed<Screen> PanelScreen(UIBuilder& ui, Transform& uiRoot, const char* name, Vector2 size, Vector2 landscapeSize) {
  const UiTheme& theme = ui.theme();
  GameObject& canvas = ui.Canvas(uiRoot, name, UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<Screen>();
  UIBuilder::Host(screen, uiRoot);
  Transform& frame = ui.SafeFrame(canvas).transform();
  auto& layout = canvas.AddComponent<UIOrientationLayout>();
  RectTransform& panel = ui.Panel(frame, "Panel", kCenter, {0, -60}, size);
  layout.AddLandscape(panel, {0, -70}, landscapeSize);
  screen.header =
      ui.Pill(panel.transform(), "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  layout.AddLabel(screen.header);
  return {screen, frame, panel.transform(), layout};
}

}  // namespace

UIDailyRewardScreen& BuildDailyRewardScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  // Sideways the two offers stand side by side.
  auto [screen, frame, p, layout] =
      PanelScreen<UIDailyRewardScreen>(ui, uiRoot, "DailyRewardScreen", {620, 700}, {1100, 500});

  UITextButton& wheel = ui.TextButton(p, "DailySpinButton", kCenter, {0, 140}, {480, 150}, theme.gold, theme.goldText);
  layout.AddLandscape(RectTransform::Ensure(wheel.gameObject()), {-260, 10});
  screen.dailySpinButton = &wheel;

  auto& video = ui.PlainButton<UIRewardButton>(p, "RewardedVideoButton", kCenter, {0, -80}, {480, 190}, theme.primary);
  layout.AddLandscape(RectTransform::Ensure(video.gameObject()), {260, 10});
  Transform& v = video.transform();
  Text& title = ui.Label(v, "Title", kCenter, {0, 42}, {440, 64}, theme.buttonSize, theme.primaryText,
                         Text::Anchor::MiddleCenter, true);
  video.title = &title;
  video.titleColors = UIRewardButton::TitleColors{theme.primaryText, theme.disabledText};
  video.reward = ui.Pill(v, "Reward", kCenter, {0, -36}, 72, theme.bodySize, theme.chip, theme.gold, 64);
  video.time = ui.Pill(v, "Time", kCenter, {0, -36}, 72, theme.bodySize - 4, theme.chip, theme.text, 64);
  if (Text* t = video.reward.label.get()) Outlined(*t, theme);
  video.time.SetVisible(false);
  screen.rewardedVideoButton = &video;

  screen.backButton = &ui.TextButton(p, "BackButton", kBottom, {0, 92}, {300, 96}, theme.danger, theme.dangerText);
  return screen;
}

UIDailySpinScreen& BuildDailySpinScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme, int items) {
  UIBuilder ui(engine, theme);
  // Upright the wheel stands over the message and the buttons; sideways they stand
  // to its right.
  auto [screen, frame, p, layout] =
      PanelScreen<UIDailySpinScreen>(ui, uiRoot, "DailySpinScreen", {680, 860}, {1200, 660});
  GameObject& canvas = screen.gameObject();
  Wheel(ui, p, screen, std::max(1, items), layout);

  screen.label = ui.Pill(p, "Message", kCenter, {0, -240}, 84, theme.bodySize, theme.chip, theme.text, 72);
  if (RectTransform* rt = screen.label.transform.get()) layout.AddLandscape(*rt, {300, 70});
  layout.AddLabel(screen.label);
  screen.label.SetVisible(false);
  UITextButton& spin = ui.TextButton(p, "SpinButton", kBottom, {140, 96}, {280, 104}, theme.primary, theme.primaryText);
  layout.AddLandscape(RectTransform::Ensure(spin.gameObject()), {440, 130});
  // Held off while the wheel turns, in a greyed face still light enough for dark ink:
  // a light label on the darker face would not read through the button's shine.
  spin.button->colors.disabledColor = {0.78f, 0.78f, 0.82f, 1};
  spin.button->ApplyState();
  spin.labelColors = UITextButton::LabelColors{theme.primaryText, kInk};
  screen.spinButton = &spin;
  UITextButton& back = ui.TextButton(p, "BackButton", kBottom, {-140, 96}, {280, 104}, theme.danger, theme.dangerText);
  layout.AddLandscape(RectTransform::Ensure(back.gameObject()), {160, 130});
  screen.backButton = &back;

  // The pieces fly from the wheel's middle; they live outside the panel so that no
  // hidden part stops them.
  auto& pieces = ui.Stretch(canvas.transform(), "Pieces").gameObject().AddComponent<UIParticlesAnimation>();
  std::vector<GameObject*> targets;
  for (float x : {-200.0f, 0.0f, 200.0f})
    targets.push_back(&ui.Rect(frame, "PieceTarget", kTop, {x, -84}, {80, 80}).gameObject());
  BuildRewardFlights(pieces, targets, theme);
  if (RectTransform* disc = screen.spinAnimation.transform.get()) pieces.sources.push_back(&disc->gameObject());
  screen.particlesAnimation = &pieces;
  return screen;
}

}  // namespace dd
