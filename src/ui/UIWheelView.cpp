/*
 * Turns segment numbers into wheel angles and writes pictures and texts into the segments, each
 * time working from the items present at that moment.
 */
#include "ui/UIWheelView.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"

namespace dd {

float UIWheelView::GetRotation(int item) const {
  if (items.empty()) return 0;
  return 360.0f / float(items.size()) * float(item);
}

float UIWheelView::GetRotation(int from, int to) const {
  int d = to - from;
  // With 8 segments, 6 to 1 gives -5 + 8 = 3 steps, 135 degrees.
  if (to < from) d += count();
  return GetRotation(d);
}

bool UIWheelView::SetItem(int index, const std::string& icon, const std::string& label) {
  if (index < 0 || index >= count()) return false;
  const Item& item = items[size_t(index)];
  if (Image* image = item.icon.get()) {
    if (auto it = icons.find(icon); it != icons.end()) {
      image->sprite = it->second.sprite;
      image->color = it->second.color;
    }
  }
  if (Text* text = item.label.get()) text->SetText(label);
  return true;
}

}  // namespace dd
