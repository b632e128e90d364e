/*
 * Shows one dot per page and marks the current one.
 */
#include "ui/UIPageIndicator.h"

#include "platform/canvas/Image.h"
#include "platform/engine/GameObject.h"

namespace dd {

void UIPageIndicator::SetCount(int count) {
  for (size_t i = 0; i < icons.size(); ++i)
    if (Image* img = icons[i].get()) img->gameObject().SetActive(int(i) < count);
}

void UIPageIndicator::SetPage(int value) {
  // Pages count from 0; one beyond the dots leaves them all normal.
  for (size_t i = 0; i < icons.size(); ++i)
    if (Image* img = icons[i].get()) img->sprite = int(i) == value ? selected : normal;
}

}  // namespace dd
