// Object tree of the opponent's panel: a chip in the game screen's room for it, with
// the avatar inside the turn ring and the rank badge beside it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/storage/Texture.h"
#include "ui/UIBuilder.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UISafeAreaController.h"
#include "ui/UIScreenBuilders.h"

namespace dd {
namespace {

constexpr Vector2 kTopRight{1.0f, 1.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};
constexpr Vector2 kCenter{0.5f, 0.5f};

float Smooth(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// The face of an opponent without a picture: a light head and shoulders on a slate
// disc, drawn once per panel.
SpritePtr DefaultAvatar(int size) {
  auto texture = std::make_shared<Texture>(size, size);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f - r, py = y + 0.5f - r;  // y grows downwards
      const float disc = Smooth(std::sqrt(px * px + py * py) - (r - 1.0f));
      if (disc <= 0.0f) continue;
      const float head = Smooth(std::hypot(px, py + r * 0.22f) - r * 0.34f);
      const float body = Smooth(std::hypot(px / 1.25f, py - r * 0.78f) - r * 0.55f);
      const float figure = std::max(head, body);
      auto mix = [&](float back, float front) {
        return static_cast<uint8_t>(std::lround(255.0f * (back + (front - back) * figure)));
      };
      texture->SetPixel(
          x, y,
          {mix(0.30f, 0.88f), mix(0.38f, 0.91f), mix(0.58f, 0.97f), static_cast<uint8_t>(std::lround(255.0f * disc))});
    }
  return Sprite::Create(texture);
}

}  // namespace

UIOpponentPanel& BuildOpponentPanel(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "OpponentPanel", UISortOrder::kOpponent);
  auto& panel = canvas.AddComponent<UIOpponentPanel>();
  panel.canvas = canvas.GetComponent<Canvas>();

  // Clear of notches, like the rest of the HUD it stands in.
  RectTransform& frame = ui.SafeFrame(canvas);

  // The game screen keeps this place free in online matches.
  Image& back = ui.Picture(frame.transform(), "Chip", kTopRight, {-130, -86}, {220, 128}, theme.pill, theme.chip);
  back.raycastTarget = false;
  Transform& chip = back.transform();

  Image& ring = ui.Picture(chip, "TurnRing", kLeft, {64, 0}, {116, 116}, theme.ring, theme.timerHurry);
  ring.type = Image::Type::Filled;
  ring.fillMethod = Image::FillMethod::Radial360;
  ring.fillOrigin = int(Image::Origin360::Top);
  ring.fillClockwise = false;
  ring.raycastTarget = false;
  panel.timerView.background = &ring.gameObject();
  panel.timerView.view = &ring;

  panel.defaultAvatar = DefaultAvatar(128);
  Image& avatar = ui.Picture(chip, "Avatar", kLeft, {64, 0}, {92, 92}, panel.defaultAvatar, Color::white());
  avatar.preserveAspect = true;
  avatar.raycastTarget = false;
  panel.avatarView = &avatar;

  Image& badge = ui.Picture(chip, "Rank", kLeft, {162, 0}, {80, 80}, theme.circle, theme.gold);
  badge.raycastTarget = false;
  Text& rank = ui.Label(badge.transform(), "Value", kCenter, {0, 1}, {76, 56}, theme.bodySize, theme.goldText,
                        Text::Anchor::MiddleCenter, true);
  panel.rankView.background = &badge.gameObject();
  panel.rankView.image = &badge;
  panel.rankView.text = &rank;
  // By side, whatever skins the sides wear: gold for the side that holds the room,
  // blue for the side that joined it.
  panel.rankView.styles = {{theme.goldText, theme.gold}, {theme.secondaryText, theme.secondary}};
  panel.timerView.Hide();
  panel.rankView.SetVisible(false);
  return panel;
}

}  // namespace dd
