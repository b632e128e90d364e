#pragma once
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Ref.h"

namespace dd {

class Image;

// A row of icons filled in proportion to a value in [0, 1].
class UIProgressView {
 public:
  std::vector<Ref<Image>> icons;
  SpritePtr blank;
  SpritePtr filled;

  // round(count x value), halves to even: 2.5 of 5 fills 2.
  void SetValue(float value);
  static int FilledCount(size_t icons, float value);
};

}  // namespace dd
