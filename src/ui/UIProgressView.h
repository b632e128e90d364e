#pragma once
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace dd {

class Image;

// A row of icons filled in proportion to a value in [0, 1].
class UIProgressView {
 public:
  std::vector<Ref<Image>> icons;
  SpritePtr blank;
  SpritePtr filled;
  // Tints of the two states, so one star picture can serve for both.
  Color blankColor{1, 1, 1, 1};
  Color filledColor{1, 1, 1, 1};

  // round(count x value), halves to even: 2.5 of 5 fills 2.
  void SetValue(float value);
  static int FilledCount(size_t icons, float value);
};

}  // namespace dd
