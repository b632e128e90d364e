#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dd {

class Engine;
class InteractiveElement;

// The table's touch router. The game screen's input surface feeds it pointer events
// (screen pixels of the drawable, origin bottom left); it turns them into table points,
// picks the element under a press and raises element-level events. Every touch on an
// element ends in exactly one of onElementTap, onElementDrop or onElementCancel, so a
// listener that shows an aim on touch can always hide it again.
//
// Handlers may subscribe, unsubscribe, remove elements or feed further pointer events
// while an event is being raised: records are brought up to date before each event.
class ElementsController : public Component {
 public:
  // Length of every ray cast into the table.
  static constexpr float DISTANCE = 100.0f;

  // The ray through a screen point from the table camera; none when there is no camera.
  using ScreenRay = std::function<std::optional<Ray>(Vector2 screenPoint)>;
  // The table camera's screen ray as the view stands now, unchanged by later moves.
  using ViewSnapshot = std::function<ScreenRay()>;

  // One finger that is down.
  struct Touch {
    int id = 0;
    InteractiveElement* element = nullptr;  // the element this finger holds
    Vector2 position;                       // last known screen position
    bool autoDragging = false;              // last seen outside the safe rectangle while holding
    bool isDragging = false;                // the input system started a drag
    ScreenRay view;                         // the view at the press, while holding an element

    void Release() {
      element = nullptr;
      autoDragging = false;
      isDragging = false;
      view = nullptr;
    }
  };

  // Where a ray first hits the given physics layers within maxDistance; none on a miss.
  using TableRaycast = std::function<std::optional<Vector3>(const Ray& ray, float maxDistance, int layerMask)>;

  Event<InteractiveElement&> onElementTouch;
  Event<InteractiveElement&> onElementTap;
  Event<InteractiveElement&, Vector3> onElementDrag;
  Event<InteractiveElement&, Vector3> onElementDrop;
  Event<float> onRotate;  // signed pixels a finger without an element moved
  Event<InteractiveElement&> onElementCancel;

  // The two halves of screen-to-table conversion, filled by the scene: the camera's
  // screen ray (gameCamera) and the physics ray cast. Unset, nothing is ever hit.
  ScreenRay gameCamera;
  TableRaycast raycast;
  // When set, a finger that picks an element measures all its points against the view
  // of its press: the camera backs off while the player aims, and a finger held still
  // must keep its aim and strength. Unset, every point is cast through gameCamera.
  ViewSnapshot freezeView;
  int layerMask = ~0;
  float activeRadius = 1.0f;
  float autoDraggingArea = 0.1f;  // margin width as a fraction of the screen width

  // The scene's router, looked up once and remembered.
  static ElementsController* Find(Engine& engine);

  void AddElement(InteractiveElement& element);
  void RemoveElement(InteractiveElement& element);
  InteractiveElement* GetElementAtPoint(Vector3 point) const;
  std::optional<Vector3> ScreenToTable(Vector2 screenPoint) const;

  // The drawable's size in pixels; the safe rectangle and the rotation centre follow it.
  void SetScreenSize(Vector2 size);
  Vector2 screenSize() const { return screenSize_; }
  Rect safeDraggingRect() const { return safeDraggingRect_; }

  // Pointer events of the input surface. Release and drag end of one finger may come
  // in either order.
  void OnPointerDown(int pointerId, Vector2 screenPosition);
  void OnBeginDrag(int pointerId, Vector2 screenPosition);
  void OnDrag(int pointerId, Vector2 screenPosition);
  void OnEndDrag(int pointerId, Vector2 screenPosition);
  void OnPointerUp(int pointerId, Vector2 screenPosition);
  // The platform took a finger away (a system gesture): every finger is dropped, since
  // the others may have been lost with it.
  void OnPointerCancel(int pointerId);
  // Drops every finger; fingers holding an element raise onElementCancel.
  void CancelAllTouches();
  // What runs every frame: fingers resting in the margin keep dragging their element.
  void UpdateAutoDrag();

  const std::vector<std::unique_ptr<Touch>>& touchs() const { return touchs_; }
  const std::vector<InteractiveElement*>& elements() const { return elements_; }
  size_t poolSize() const { return pool_.size(); }
  const Touch* FindTouch(int pointerId) const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  Touch* TouchOf(int pointerId);
  // Fingers holding an element destroyed since the last event let it go, with a
  // cancel, so that no other event ever carries a destroyed element.
  void LetGoDestroyed();
  Touch& TakeRecord(int pointerId, Vector2 position);
  // Releases the record, moves it back to the pool and returns what it held.
  InteractiveElement* DropRecord(int pointerId);
  void CancelHolds();
  void RecomputeSafeRect();
  // The table point under a finger holding an element, in the view of its press.
  std::optional<Vector3> HeldToTable(const Touch& touch, Vector2 screenPoint) const;

  std::vector<std::unique_ptr<Touch>> touchs_;
  std::vector<InteractiveElement*> elements_;
  std::deque<std::unique_ptr<Touch>> pool_;
  Vector2 screenSize_{1280.0f, 720.0f};
  Rect safeDraggingRect_;
};

}  // namespace dd
