#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace dd {

class Image;
class Text;

// The prize wheel's segments in wheel order: item k sits 360 / n x k degrees round
// from the pointer, so turning the wheel by that much brings item k under it.
class UIWheelView {
 public:
  struct Item {
    Ref<Image> icon;
    Ref<Text> label;
  };
  // A picture the designer's item icons name.
  struct Icon {
    SpritePtr sprite;
    Color color;
  };

  std::vector<Item> items;
  std::map<std::string, Icon> icons;

  int count() const { return static_cast<int>(items.size()); }
  float GetRotation(int item) const;
  // Always forward and less than one lap: to an item before `from` it goes round.
  float GetRotation(int from, int to) const;
  // The segment's picture by its icon name (an unknown name keeps the picture it
  // had) and its label. False for an index outside the wheel.
  bool SetItem(int index, const std::string& icon, const std::string& label);
};

}  // namespace dd
