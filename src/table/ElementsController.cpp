/*
 * Routes pointer events to table elements. A press moves a record from the pool into the list of
 * fingers down, casts its screen point onto the table and holds the best element in reach; drags,
 * releases and the per-frame update then work on that record. A finger that holds nothing raises
 * rotation events instead. Handlers run in the middle of these methods and may change the lists,
 * so records are updated before an event is raised, and passes that raise an event per finger
 * re-check the list size at each step.
 */
#include "table/ElementsController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "table/InteractiveElement.h"

namespace dd {

namespace {

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// A failed search is not remembered, so a router that appears later is still found by the next
// call.
ElementsController* ElementsController::Find(Engine& engine) {
  if (auto* router = engine.services().Remembered<ElementsController>()) return router;
  auto* router = engine.FindObjectOfType<ElementsController>();
  if (router) engine.services().Remember<ElementsController>(router);
  return router;
}

void ElementsController::Awake() {
  engine().services().Remember<ElementsController>(this);
  RecomputeSafeRect();
}

// Computed again because `autoDraggingArea` may be set after Awake; a later change takes effect
// only at the next recompute, such as a new screen size.
void ElementsController::Start() { RecomputeSafeRect(); }

void ElementsController::Update() { UpdateAutoDrag(); }

void ElementsController::OnDestroy() {
  // The scene is going; its listeners may be gone too, so nothing is raised.
  for (auto& t : touchs_) t->Release();
  touchs_.clear();
  elements_.clear();
}

void ElementsController::OnApplicationPause(bool paused) {
  if (paused) CancelAllTouches();
}

void ElementsController::OnApplicationFocus(bool focused) {
  if (!focused) CancelAllTouches();
}

// ---- elements ---------------------------------------------------------------------

void ElementsController::AddElement(InteractiveElement& element) {
  // A second registration (an element initialised twice) must not make it count twice.
  if (std::find(elements_.begin(), elements_.end(), &element) == elements_.end()) elements_.push_back(&element);
}

void ElementsController::RemoveElement(InteractiveElement& element) {
  std::erase(elements_, &element);
  // Holds are cleared in a first pass and the cancels raised after it, because a handler may
  // change `touchs_` while the loop runs over it. The fingers stay down and from then on rotate.
  int losers = 0;
  for (auto& t : touchs_)
    if (t->element == &element) {
      t->element = nullptr;
      t->autoDragging = false;
      ++losers;
    }
  for (int i = 0; i < losers; ++i) onElementCancel.Invoke(element);
}

InteractiveElement* ElementsController::GetElementAtPoint(Vector3 point) const {
  InteractiveElement* best = nullptr;
  int bestPriority = 0;  // so that negative priorities never win
  float bestDistance = Mathf::Infinity;
  for (InteractiveElement* e : elements_) {
    if (e->disable || !e->IsAlive()) continue;
    // Distances are compared squared: with `activeRadius` 1 and `bound` 1 the reach is 2, so a
    // point 1.5 away passes as 2.25 < 4. The negated test also turns away a NaN distance.
    float reach = activeRadius + e->bound;
    float distance = (point - e->pivot()).sqrMagnitude();
    if (!(distance < reach * reach)) continue;
    // At equal priority the nearer pivot wins; at equal distance too, the element registered first
    // stays.
    if (e->priority > bestPriority || (e->priority == bestPriority && distance < bestDistance)) {
      best = e;
      bestPriority = e->priority;
      bestDistance = distance;
    }
  }
  return best;
}

std::optional<Vector3> ElementsController::ScreenToTable(Vector2 screenPoint) const {
  if (!gameCamera || !raycast) return std::nullopt;
  std::optional<Ray> ray = gameCamera(screenPoint);
  if (!ray) return std::nullopt;
  return raycast(*ray, DISTANCE, layerMask);
}

std::optional<Vector3> ElementsController::HeldToTable(const Touch& touch, Vector2 screenPoint) const {
  if (!touch.view) return ScreenToTable(screenPoint);
  if (!raycast) return std::nullopt;
  std::optional<Ray> ray = touch.view(screenPoint);
  if (!ray) return std::nullopt;
  return raycast(*ray, DISTANCE, layerMask);
}

// ---- screen -----------------------------------------------------------------------

void ElementsController::SetScreenSize(Vector2 size) {
  if (!Finite(size) || size.x <= 0.0f || size.y <= 0.0f) return;
  screenSize_ = size;
  RecomputeSafeRect();
}

void ElementsController::RecomputeSafeRect() {
  // The margin only lies along the left and bottom edges: the rectangle runs on to the
  // right and top edges.
  float a = autoDraggingArea * screenSize_.x;
  // The margin is a share of the width on both axes: 1280 by 720 at 0.1 gives 128 pixels, so the
  // rectangle starts at (128, 128) and is 1152 wide and 592 high.
  safeDraggingRect_ = Rect(a, a, screenSize_.x - a, screenSize_.y - a);
}

// ---- fingers ----------------------------------------------------------------------

ElementsController::Touch* ElementsController::TouchOf(int pointerId) {
  for (auto& t : touchs_)
    if (t->id == pointerId) return t.get();
  return nullptr;
}

const ElementsController::Touch* ElementsController::FindTouch(int pointerId) const {
  for (auto& t : touchs_)
    if (t->id == pointerId) return t.get();
  return nullptr;
}

// Records live on the heap, so the returned reference stays valid when `touchs_` grows. Release
// leaves id and position alone, which is why both are set here.
ElementsController::Touch& ElementsController::TakeRecord(int pointerId, Vector2 position) {
  std::unique_ptr<Touch> record;
  if (pool_.empty()) {
    record = std::make_unique<Touch>();
  } else {
    record = std::move(pool_.front());
    pool_.pop_front();
  }
  record->Release();
  record->id = pointerId;
  record->position = position;
  touchs_.push_back(std::move(record));
  return *touchs_.back();
}

// Raises no event: the caller must report the returned element. Null means either an unknown
// finger or one that held nothing.
InteractiveElement* ElementsController::DropRecord(int pointerId) {
  auto it = std::find_if(touchs_.begin(), touchs_.end(), [&](auto& t) { return t->id == pointerId; });
  if (it == touchs_.end()) return nullptr;
  InteractiveElement* held = (*it)->element;
  (*it)->Release();
  pool_.push_back(std::move(*it));
  touchs_.erase(it);
  return held;
}

void ElementsController::CancelHolds() {
  // Each hold is cleared before its event, and the pass is bounded by the fingers down
  // at its start, so handlers that add or drop fingers cannot make it loop or repeat.
  size_t count = touchs_.size();
  for (size_t i = 0; i < count && i < touchs_.size(); ++i) {
    Touch& t = *touchs_[i];
    if (!t.element) continue;
    InteractiveElement* held = t.element;
    t.element = nullptr;
    t.autoDragging = false;
    onElementCancel.Invoke(*held);
  }
}

void ElementsController::LetGoDestroyed() {
  size_t count = touchs_.size();
  for (size_t i = 0; i < count && i < touchs_.size(); ++i) {
    Touch& t = *touchs_[i];
    if (!t.element || t.element->IsAlive()) continue;
    InteractiveElement* held = t.element;
    t.element = nullptr;
    t.autoDragging = false;
    onElementCancel.Invoke(*held);
  }
}

// All records are dropped before the first cancel, so a finger that a handler presses anew is not
// swept away with the old ones.
void ElementsController::CancelAllTouches() {
  std::vector<InteractiveElement*> held;
  while (!touchs_.empty())
    if (InteractiveElement* e = DropRecord(touchs_.front()->id)) held.push_back(e);
  for (InteractiveElement* e : held) onElementCancel.Invoke(*e);
}

// ---- pointer events ---------------------------------------------------------------

void ElementsController::OnPointerDown(int pointerId, Vector2 screenPosition) {
  if (!Finite(screenPosition)) return;
  LetGoDestroyed();
  // A press for a finger we think is still down means its release was lost: that old
  // finger is gone.
  if (TouchOf(pointerId))
    if (InteractiveElement* lost = DropRecord(pointerId)) onElementCancel.Invoke(*lost);

  if (!touchs_.empty()) {
    // A second finger turns every finger into a rotation gesture.
    CancelHolds();
    TakeRecord(pointerId, screenPosition);
    return;
  }
  Touch& touch = TakeRecord(pointerId, screenPosition);
  std::optional<Vector3> point = ScreenToTable(screenPosition);
  // A press that misses keeps its record, so its drags rotate.
  if (!point) return;
  InteractiveElement* picked = GetElementAtPoint(*point);
  if (!picked) return;
  // Held before the event is raised, so a handler that removes the element at once
  // sees the finger lose it.
  touch.element = picked;
  // Taken before the touch event, so a camera move made by a handler does not shift this finger's
  // points.
  if (freezeView) touch.view = freezeView();
  onElementTouch.Invoke(*picked);
}

void ElementsController::OnBeginDrag(int pointerId, Vector2 screenPosition) {
  if (!Finite(screenPosition)) return;
  Touch* touch = TouchOf(pointerId);
  if (!touch) return;
  touch->position = screenPosition;
  // From here the touch ends through OnEndDrag; OnPointerUp ignores a dragging finger.
  touch->isDragging = true;
}

void ElementsController::OnDrag(int pointerId, Vector2 screenPosition) {
  if (!Finite(screenPosition)) return;
  LetGoDestroyed();
  Touch* touch = TouchOf(pointerId);
  if (!touch) return;
  Vector2 previous = touch->position;
  touch->position = screenPosition;

  if (!touch->element) {
    // The sign comes from the turn around the screen centre, the size from the finger's travel in
    // pixels: moving from (740, 360) to (740, 390) on a 1280 by 720 screen gives 30, signed by
    // AngleSign.
    Vector2 centre = screenSize_ * 0.5f;
    Vector2 from = (previous - centre).normalized();
    Vector2 to = (screenPosition - centre).normalized();
    float amount = Vector2::AngleSign(from, to) * (screenPosition - previous).magnitude();
    onRotate.Invoke(amount);
    return;
  }
  // Set afresh on each drag, so coming back inside the rectangle stops the per-frame repeat.
  touch->autoDragging = !safeDraggingRect_.Contains(screenPosition);
  InteractiveElement* held = touch->element;
  if (std::optional<Vector3> point = HeldToTable(*touch, screenPosition)) onElementDrag.Invoke(*held, *point);
}

void ElementsController::OnEndDrag(int pointerId, Vector2 screenPosition) {
  LetGoDestroyed();
  if (!TouchOf(pointerId)) return;
  // The point is found before the record is dropped, since dropping clears the frozen view. A
  // non-finite position leaves it empty, so the finger still ends, with a cancel.
  std::optional<Vector3> point;
  if (const Touch* touch = TouchOf(pointerId); touch->element && Finite(screenPosition))
    point = HeldToTable(*touch, screenPosition);
  InteractiveElement* held = DropRecord(pointerId);
  if (!held) return;
  // A drag that ends off the table lets the element go: listeners hear a cancel.
  if (point)
    onElementDrop.Invoke(*held, *point);
  else
    onElementCancel.Invoke(*held);
}

void ElementsController::OnPointerUp(int pointerId, Vector2 screenPosition) {
  LetGoDestroyed();
  Touch* touch = TouchOf(pointerId);
  // A dragging finger's release belongs to its drag end.
  if (!touch || touch->isDragging) return;
  InteractiveElement* held = touch->element;
  bool tapped = false;
  if (held && Finite(screenPosition)) {
    std::optional<Vector3> point = HeldToTable(*touch, screenPosition);
    // The held element must also be the best pick at the release point; sliding off it, or into
    // reach of one with higher priority, gives a cancel.
    tapped = point && GetElementAtPoint(*point) == held;
  }
  DropRecord(pointerId);
  if (!held) return;
  if (tapped)
    onElementTap.Invoke(*held);
  else
    onElementCancel.Invoke(*held);
}

void ElementsController::OnPointerCancel(int /*pointerId*/) { CancelAllTouches(); }

void ElementsController::UpdateAutoDrag() {
  LetGoDestroyed();
  size_t count = touchs_.size();
  for (size_t i = 0; i < count && i < touchs_.size(); ++i) {
    Touch& t = *touchs_[i];
    if (!t.element || !t.autoDragging) continue;
    InteractiveElement* held = t.element;
    // A finger at rest may send no drag events, so its last position is cast again each frame.
    if (std::optional<Vector3> point = HeldToTable(t, t.position)) onElementDrag.Invoke(*held, *point);
  }
}

}  // namespace dd
