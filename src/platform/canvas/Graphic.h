#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace dd {

class RectTransform;
class UiMeshBuilder;

// Something drawn on a canvas: an image, a text. It fills its RectTransform and, as a
// raycast target, catches pointers that land on it, so that nothing drawn below it
// (in the same canvas or a lower one) hears them.
class Graphic : public Component {
 public:
  Color color;
  // A button's state tint, multiplied into `color` so the designer's colour stays.
  Color tint;
  bool raycastTarget = true;

  RectTransform& rectTransform() const;
  // Whether a pointer at this screen pixel lands on the graphic.
  virtual bool Raycast(Vector2 screen) const;
  // Writes the graphic (and its outline, when the object has one) into `out`.
  void Build(UiMeshBuilder& out, float canvasScale);

 protected:
  void Awake() override;
  virtual void Populate(UiMeshBuilder& out) = 0;
  Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
};

}  // namespace dd
