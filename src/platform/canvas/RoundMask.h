#pragma once
#include "platform/canvas/Sprite.h"

namespace dd {

// Cuts a picture to the circle inscribed in its middle square: a profile photo shown
// in a round frame, whatever shape it came in. The cut is made once, in memory, when
// the picture changes, so drawing it costs what any picture costs; the edge is
// softened over about a pixel so it does not look stepped.
class RoundMask {
 public:
  // A new square picture of the sprite's region; the original is untouched. A sprite
  // whose pixels are not in memory (or none) comes back as it is.
  static SpritePtr Cut(const SpritePtr& sprite);
  // How much of the pixel (x, y) of a `side` square lies inside the circle, 0 to 1.
  static float Coverage(int x, int y, int side);
};

}  // namespace dd
