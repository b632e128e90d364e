/*
 * Declares page dots whose owner supplies the icons and sprites, then sets count and page.
 */
#pragma once
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Ref.h"

namespace dd {

class Image;

// Page dots.
class UIPageIndicator {
 public:
  std::vector<Ref<Image>> icons;
  SpritePtr normal;
  SpritePtr selected;

  void SetCount(int count);
  void SetPage(int value);
};

}  // namespace dd
