#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"

namespace dd {

// Lays the active children of its object out in rows of `columns` cells, left to right
// and top to bottom from its top left, and grows its own height to hold them (so it
// can be the content of a scroll view). It arranges again when the number of active
// children changes.
class UIGridLayout : public Component {
 public:
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  // Space kept free inside the edges: left (and right), top (and bottom).
  Vector2 padding{0, 0};
  int columns = 1;

  void Arrange();
  int rows() const { return rows_; }

 protected:
  void Start() override { Arrange(); }
  void LateUpdate() override;

 private:
  int ActiveChildren() const;
  int arranged_ = -1;
  int rows_ = 0;
};

}  // namespace dd
