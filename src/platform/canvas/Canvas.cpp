#include "platform/canvas/Canvas.h"

#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace dd {

void Canvas::Awake() {
  RectTransform::Ensure(gameObject());
  // Fitted at once, so that UI built in code before the first frame lays out against
  // the real screen.
  if (auto* input = engine().services().Get<Input>()) FitScreen(input->screenWidth(), input->screenHeight());
}

RectTransform& Canvas::rectTransform() const { return RectTransform::Ensure(gameObject()); }

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::RootOf(const GameObject& object) {
  Canvas* found = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

void Canvas::FitScreen(int width, int height) {
  if (width <= 0 || height <= 0 || !isRootCanvas()) return;
  auto* scaler = gameObject().GetComponent<CanvasScaler>();
  scale_ = scaler ? scaler->ComputeScale(width, height) : 1.0f;
  if (!(scale_ > 0.0f)) scale_ = 1.0f;
  RectTransform& rt = rectTransform();
  rt.SetPivot({0.5f, 0.5f});
  rt.DriveRootSize({float(width) / scale_, float(height) / scale_});
  Transform& t = transform();
  t.SetPosition({float(width) * 0.5f, float(height) * 0.5f, 0.0f});
  t.SetRotation(Quaternion::identity());
  t.SetLocalScale({scale_, scale_, scale_});
}

}  // namespace dd
