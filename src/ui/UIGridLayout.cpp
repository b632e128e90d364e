/*
 * Late in each frame the active children are counted, and a count unlike the last arrangement's
 * places them again, so reordering or resizing cells needs a direct Arrange().
 */
#include "ui/UIGridLayout.h"

#include <algorithm>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"

namespace dd {

int UIGridLayout::ActiveChildren() const {
  int n = 0;
  for (Transform* child : transform().children()) n += child->gameObject().activeSelf();
  return n;
}

void UIGridLayout::LateUpdate() {
  if (ActiveChildren() != arranged_) Arrange();
}

void UIGridLayout::Arrange() {
  const int perRow = std::max(1, columns);
  int i = 0;
  for (Transform* child : transform().children()) {
    GameObject& cell = child->gameObject();
    if (!cell.activeSelf()) continue;
    RectTransform& rt = RectTransform::Ensure(cell);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(cellSize);
    int column = i % perRow, row = i / perRow;
    // Places the cell's centre, y negative downwards: with 100-unit cells, no spacing or padding
    // and two columns, index 3 lands at (150, -150).
    rt.SetAnchoredPosition({padding.x + column * (cellSize.x + spacing.x) + cellSize.x / 2,
                            -(padding.y + row * (cellSize.y + spacing.y) + cellSize.y / 2)});
    ++i;
  }
  arranged_ = i;
  // Rounds up, so five cells at two per row take three rows.
  rows_ = (i + perRow - 1) / perRow;
  RectTransform& self = RectTransform::Ensure(gameObject());
  float height = rows_ > 0 ? 2 * padding.y + rows_ * cellSize.y + (rows_ - 1) * spacing.y : 0.0f;
  self.SetSize({self.size().x, height});
}

}  // namespace dd
