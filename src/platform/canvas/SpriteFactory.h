#pragma once
#include "platform/canvas/Sprite.h"
#include "platform/math/Color.h"

namespace dd {

// The game's UI art, drawn in code from distance functions with smooth edges: white
// shapes (tinted by the Image colour) and a few coloured icons. Sizes in pixels.
class SpriteFactory {
 public:
  // Nine-sliced: the borders are the corner radius, so it stretches to any panel.
  static SpritePtr RoundedRect(int width, int height, int radius);
  // A rounded panel with a vertical gradient (top to bottom), nine-sliced.
  static SpritePtr GradientPanel(int width, int height, int radius, Color top, Color bottom);
  static SpritePtr Circle(int diameter);
  static SpritePtr Ring(int diameter, float thickness);
  // Pointing right.
  static SpritePtr Arrow(int size);
  static SpritePtr Star(int size, int points = 5);
  static SpritePtr Gear(int size, int teeth = 8);
  static SpritePtr Check(int size);
  static SpritePtr Cross(int size);
  // A gold coin with a rim and an embossed star.
  static SpritePtr Coin(int size);
};

}  // namespace dd
