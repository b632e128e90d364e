#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace dd {

struct DrawList;
class UiMeshBuilder;

// Draws the graphic on the same object four more times behind itself, shifted
// diagonally by `effectDistance` (canvas units) in `effectColor`: a border around
// text and shapes.
class Outline : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  // The copies take the graphic's own alpha times the effect's.
  bool useGraphicAlpha = true;

  // Called by the graphic: `shape` holds its quads (mapped by `mapper`), written to
  // `out` after the shifted copies.
  void Emit(const DrawList& shape, const UiMeshBuilder& mapper, UiMeshBuilder& out) const;
};

}  // namespace dd
