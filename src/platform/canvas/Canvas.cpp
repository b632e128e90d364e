#include "platform/canvas/Canvas.h"

#include <algorithm>

#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace dd {

void Canvas::Awake() {
  RectTransform::Ensure(gameObject());
  // Fitted at once, so that UI built in code before the first frame lays out against
  // the real screen.
  auto* system = engine().services().Get<CanvasSystem>();
  if (auto* input = engine().services().Get<Input>())
    FitScreen(input->screenWidth(), input->screenHeight(), system ? system->bottomInset() : 0.0f);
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

void Canvas::FitScreen(int width, int height, float inset) {
  if (width <= 0 || height <= 0 || !isRootCanvas()) return;
  auto* scaler = gameObject().GetComponent<CanvasScaler>();
  // Scaled by the whole screen, so a banner coming or going moves the layout up and
  // down without resizing it.
  scale_ = scaler ? scaler->ComputeScale(width, height) : 1.0f;
  if (!(scale_ > 0.0f)) scale_ = 1.0f;
  // Never more than half the screen: a broken banner must not squeeze every screen away.
  float bottom = ignoresBottomInset || !(inset > 0.0f) ? 0.0f : std::min(inset, float(height) * 0.5f);
  float shown = float(height) - bottom;
  RectTransform& rt = rectTransform();
  rt.SetPivot({0.5f, 0.5f});
  rt.DriveRootSize({float(width) / scale_, shown / scale_});
  Transform& t = transform();
  t.SetPosition({float(width) * 0.5f, bottom + shown * 0.5f, 0.0f});
  t.SetRotation(Quaternion::identity());
  t.SetLocalScale({scale_, scale_, scale_});
}

}  // namespace dd
