#pragma once
#include "platform/canvas/Sprite.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace dd {

// The look every screen is built with: one palette, one set of type sizes and the
// drawn sprites they share (made once, so every screen batches on the same textures).
struct UiTheme {
  // Layout is authored for a portrait phone; landscape windows match the height.
  Vector2 referenceResolution{720, 1280};

  Color panelTop{0.20f, 0.30f, 0.58f};
  Color panelBottom{0.12f, 0.17f, 0.38f};
  Color panelRim{0.55f, 0.70f, 1.0f, 0.55f};
  Color overlay{0.03f, 0.05f, 0.12f, 0.62f};
  Color shadow{0, 0, 0, 0.35f};
  Color text{1, 1, 1};
  Color textDim{0.78f, 0.84f, 0.97f};
  Color textOutline{0.04f, 0.07f, 0.18f, 0.75f};
  Color primary{0.30f, 0.80f, 0.38f};  // go on: resume, yes
  Color primaryText{0.05f, 0.25f, 0.08f};
  Color secondary{0.33f, 0.60f, 0.98f};  // neutral: restart, tabs
  Color secondaryText{0.04f, 0.15f, 0.38f};
  Color danger{0.96f, 0.36f, 0.33f};  // leave: quit, no, cancel
  Color dangerText{0.27f, 0.02f, 0.02f};
  Color gold{1.0f, 0.78f, 0.20f};  // titles' pills, what the player earned
  Color goldText{0.32f, 0.18f, 0.02f};
  // Dark inset wells on a panel (star shelf, prize box, bar track).
  Color well{0.07f, 0.10f, 0.26f, 0.80f};
  // A disabled button darkens its face by this tint and lightens its label, so the
  // label stays readable whatever the button's own colours.
  Color disabledTint{0.40f, 0.40f, 0.46f, 0.90f};
  Color disabledText{0.80f, 0.84f, 0.92f};
  Color chip{0.06f, 0.09f, 0.20f, 0.72f};  // dark translucent round backs on the table
  Color timerCalm{0.45f, 0.92f, 0.50f};
  Color timerHurry{1.0f, 0.84f, 0.25f};
  Color timerLast{1.0f, 0.35f, 0.32f};

  int titleSize = 52;
  int bodySize = 34;
  int buttonSize = 38;
  int hudSize = 40;

  SpritePtr panel;    // gradient panel, nine-sliced
  SpritePtr rounded;  // white rounded rectangle, nine-sliced, tinted per use
  SpritePtr pill;     // fully round ends, nine-sliced
  SpritePtr bar;      // small-radius rounded bar (icon strokes)
  SpritePtr circle;
  SpritePtr ring;
  SpritePtr star;
  SpritePtr gear;
  SpritePtr check;
  SpritePtr cross;
  SpritePtr arrow;
  SpritePtr coin;

  // The game's look with its sprites drawn.
  static UiTheme Default();
};

}  // namespace dd
