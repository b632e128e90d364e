#pragma once
#include <memory>

namespace dd {

class Texture;

// Pictures shown in a round frame (avatars): the canvas clips only to rectangles, so
// the round cut is baked into a copy of the picture instead.
class UIRoundMask {
 public:
  // A copy of `source` at its own size with everything outside the largest centred
  // disc transparent and the disc's rim smoothed over one pixel. An empty picture
  // gives an empty copy.
  static std::shared_ptr<const Texture> Apply(const Texture& source);
};

}  // namespace dd
