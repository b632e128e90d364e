// Object tree of the tournament screen: the bracket drawn bottom up, from the entrants'
// row to the winner's spot under a star.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/math/Quaternion.h"
#include "ui/UIBuilder.h"
#include "ui/UIOnlineBuilders.h"
#include "ui/UIOnlineMenuFrame.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITextButton.h"
#include "ui/UITournamentScreen.h"
#include "ui/UITournamentSpot.h"

namespace dd {

namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kBracket{600, 470};
// With eight entrants the four rows stand at heights 50, 160, 270 and 380, inside the bracket's
// height of 470.
constexpr float kRowGap = 110;
constexpr float kLine = 8;

// Counts the entrants' row plus one row per halving: 8 gives rows of 8, 4, 2 and 1, so 4 stages.
// The loops in the builder halve n the same way, so the two must change together.
int StageCount(int participants) {
  int stages = 1;
  for (int n = participants; n > 1; n /= 2) ++stages;
  return stages;
}

// Shares the full width among the row's spots and centres them on x 0. Of eight, spots 0 and 1
// have spacing 75 and land at -262.5 and -187.5; in the next row the spacing is 150 and spot 0
// lands at -225, midway above the pair that feeds it.
Vector2 SpotPlace(int stage, int index, int spotsInStage) {
  const float spacing = kBracket.x / float(spotsInStage);
  return {(float(index) - float(spotsInStage - 1) / 2) * spacing, 50 + kRowGap * float(stage)};
}

// Leaves 18 between neighbours, within limits: 8 spots give 75 - 18 = 57, 4 give 132, cut to 70,
// and 16 give 19.5, raised to 46.
float SpotSize(int spotsInStage) { return std::clamp(kBracket.x / float(spotsInStage) - 18, 46.0f, 70.0f); }

// A bar from a spot's rim to its next stage's spot's rim, laid under both.
Image& Connection(UIBuilder& ui, Transform& bracket, const std::string& name, Vector2 from, Vector2 to, float gap) {
  const Vector2 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const Vector2 middle = from + d * 0.5f;
  // The bar is made flat around the midpoint, shorter by the gap at both ends, and turned
  // afterwards. The max keeps its width from going negative when two spots are closer than two
  // gaps.
  Image& bar = ui.Picture(bracket, name, kBottom, middle, {std::max(length - 2 * gap, 0.0f), kLine}, ui.theme().pill,
                          Color::white());
  bar.raycastTarget = false;
  // Of eight entrants, the first has d = (37.5, 110), about 71 degrees, and the second (-37.5,
  // 110), about 109, so a pair leans together.
  const float degrees = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
  bar.transform().SetLocalRotation(Quaternion::Euler(0, 0, degrees));
  return bar;
}

}  // namespace

UITournamentScreen& BuildTournamentScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme, int participants) {
  UIBuilder ui(engine, theme);
  // The designer checks the count at load; a bracket too big to draw is drawn at 64.
  participants = std::clamp(participants, 2, 64);
  // Sideways: the bracket on the left, play and back on the right.
  auto f = MenuFrameOf<UITournamentScreen>(ui, uiRoot, "TournamentScreen", {660, 900}, {1200, 620}, -50, -80);
  UITournamentScreen& screen = f.screen;
  UIOrientationLayout& layout = f.layout;
  Transform& p = f.panel.transform();
  screen.label = ui.Pill(p, "Label", kTop, {0, -110}, 76, theme.bodySize - 4, theme.chip, theme.text);
  layout.AddLabel(screen.label);

  RectTransform& bracket = ui.Rect(p, "Bracket", kTop, {0, -160}, kBracket);
  // Hung by its top edge; the position is set again after the pivot so that it places that edge.
  bracket.SetPivot({0.5f, 1});
  bracket.SetAnchoredPosition({0, -160});
  layout.AddLandscape(bracket, {-260, -160});
  Transform& b = bracket.transform();

  // Lines first, so the spots are drawn over their ends.
  const int stages = StageCount(participants);
  // One list per stage. The last stays empty, since no line leaves the winner's spot.
  std::vector<std::vector<Image*>> lines(static_cast<size_t>(stages));
  for (int s = 0, n = participants; s + 1 < stages; ++s, n /= 2)
    for (int j = 0; j < n; ++j) {
      // Halving the index pairs neighbours: spots 2 and 3 both lead to spot 1 of the next stage.
      Vector2 from = SpotPlace(s, j, n), to = SpotPlace(s + 1, j / 2, n / 2);
      lines[size_t(s)].push_back(
          &Connection(ui, b, "Line" + std::to_string(s) + "-" + std::to_string(j), from, to, SpotSize(n) / 2 - 2));
    }
  const Color faint{1, 1, 1, 0.22f};
  for (int s = 0, n = participants; s < stages; ++s, n /= 2) {
    UITournamentScreen::TournamentStage stage;
    const float size = SpotSize(n);
    for (int j = 0; j < n; ++j) {
      Image& icon = ui.Picture(b, "Spot" + std::to_string(s) + "-" + std::to_string(j), kBottom, SpotPlace(s, j, n),
                               {size, size}, theme.ring, faint);
      icon.raycastTarget = false;
      auto& spot = icon.gameObject().AddComponent<UITournamentSpot>();
      // Empty, another entrant, the player.
      spot.icon.image = &icon;
      // Sprites and colours share one index, the type given to SetType, so both lists must keep
      // the same order.
      spot.icon.sprites = {theme.ring, theme.circle, theme.star};
      spot.icon.colors = {faint, theme.secondary, theme.gold};
      // False for the winner's spot, whose connection then has no image or sprites, which SetType
      // accepts.
      if (size_t(j) < lines[size_t(s)].size()) {
        spot.connection.image = lines[size_t(s)][size_t(j)];
        spot.connection.sprites = {theme.pill, theme.pill, theme.pill};
        spot.connection.colors = {faint, theme.secondary, theme.gold};
      }
      // Puts the spot in type 0 at once, so the bracket looks empty until it is drawn.
      spot.Init();
      stage.spots.push_back(&spot);
    }
    // Pushed from the entrants' row up, so the position in this list is the stage number that
    // DrawBracket and Spot use.
    screen.stages.push_back(std::move(stage));
  }
  // The prize above the winner's spot.
  Vector2 top = SpotPlace(stages - 1, 0, 1);
  ui.Picture(b, "Trophy", kBottom, top + Vector2{0, 70}, {56, 56}, theme.star, theme.gold).raycastTarget = false;

  screen.backButton = &ui.TextButton(p, "BackButton", kBottom, {-150, 80}, {260, 96}, theme.danger, theme.dangerText);
  screen.playButton = &ui.TextButton(p, "PlayButton", kBottom, {150, 80}, {260, 96}, theme.primary, theme.primaryText);
  layout.AddLandscape(RectTransform::Ensure(screen.playButton->gameObject()), {330, 300});
  layout.AddLandscape(RectTransform::Ensure(screen.backButton->gameObject()), {330, 160});
  return screen;
}

}  // namespace dd
