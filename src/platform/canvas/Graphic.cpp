#include "platform/canvas/Graphic.h"

#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/UiMeshBuilder.h"
#include "platform/engine/GameObject.h"

namespace dd {

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform& Graphic::rectTransform() const { return RectTransform::Ensure(gameObject()); }

bool Graphic::Raycast(Vector2 screen) const { return rectTransform().ContainsScreenPoint(screen); }

void Graphic::Build(UiMeshBuilder& out, float canvasScale) {
  rectTransform().Sync();
  auto* outline = gameObject().GetComponent<Outline>();
  if (!outline || !outline->isActiveAndEnabled()) {
    out.Begin(transform(), canvasScale);
    Populate(out);
    return;
  }
  // The shape goes first into a scratch list, so that its shifted copies can be
  // written under it.
  DrawList scratch;
  UiMeshBuilder shape(scratch, out.fonts());
  shape.Begin(transform(), canvasScale);
  Populate(shape);
  outline->Emit(scratch, shape, out);
}

}  // namespace dd
