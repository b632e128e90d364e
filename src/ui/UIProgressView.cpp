#include "ui/UIProgressView.h"

#include <cmath>

#include "platform/canvas/Image.h"

namespace dd {

int UIProgressView::FilledCount(size_t icons, float value) {
  if (!std::isfinite(value)) return 0;
  // nearbyint under the default rounding mode rounds halves to even.
  return int(std::nearbyint(double(icons) * double(value)));
}

void UIProgressView::SetValue(float value) {
  int n = FilledCount(icons.size(), value);
  for (size_t i = 0; i < icons.size(); ++i) {
    if (Image* img = icons[i].get()) {
      img->sprite = int(i) < n ? filled : blank;
      img->color = int(i) < n ? filledColor : blankColor;
    }
  }
}

}  // namespace dd
