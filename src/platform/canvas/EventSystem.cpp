/*
 * Turns a frame's raw pointer events into handler calls on game objects. Each pointer id has a
 * PointerState that remembers what it hovers, what it pressed and what it drags, and Down, Move
 * and Up advance that state by ray casting into the given order and climbing the hierarchy to the
 * nearest handler. A gesture finishes through Up, or through End when it is cancelled, orphaned or
 * loses focus; only Up can produce a click. Handlers may change the UI while they run, so state is
 * mostly updated before they are called and objects are held through Ref.
 */
#include "platform/canvas/EventSystem.h"

#include <algorithm>
#include <utility>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/PointerHandlers.h"
#include "platform/engine/GameObject.h"

namespace dd {
namespace {

// The handlers of kind H on one object; ended components are skipped at call time.
template <class H>
std::vector<std::pair<Ref<Component>, H*>> HandlersOn(GameObject& o, bool includeDisabled) {
  // The list is a snapshot: a handler may add or remove components while Send is still going
  // through it. Each Ref lets Send notice a component that ended in the meantime.
  std::vector<std::pair<Ref<Component>, H*>> out;
  for (const auto& c : o.components())
    if (auto* h = dynamic_cast<H*>(c.get()))
      if (includeDisabled || c->isActiveAndEnabled()) out.emplace_back(Ref<Component>(c.get()), h);
  return out;
}

template <class H>
GameObject* FindHandler(GameObject* start) {
  // Starts at the object itself and climbs, so a label inside a button finds the button. Objects
  // whose handlers are all disabled are passed over.
  for (GameObject* o = start; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (!HandlersOn<H>(*o, false).empty()) return o;
  return nullptr;
}

template <class H, class Call>
void Send(GameObject* target, Call call, bool includeDisabled = false) {
  if (!target) return;
  for (auto& [life, handler] : HandlersOn<H>(*target, includeDisabled))
    if (life) call(*handler);
}

}  // namespace

const EventSystem::Target* EventSystem::Raycast(Vector2 screen, const std::vector<Target>& order) {
  for (const Target& t : order) {
    // Checked again here because the order is built once for all of the frame's events, and an
    // earlier handler may have switched a graphic or canvas off.
    if (!t.graphic->raycastTarget || !t.graphic->isActiveAndEnabled()) continue;
    if (!t.canvas || !t.canvas->isActiveAndEnabled()) continue;
    if (t.clip && !t.clip->Contains(screen)) continue;
    if (t.graphic->Raycast(screen)) return &t;
  }
  return nullptr;
}

EventSystem::PointerState& EventSystem::State(int id) {
  for (auto& s : pointers_)
    if (s.id == id) return s;
  // Adding a pointer can move the others in memory, so a PointerState reference must not be kept
  // across calls to State.
  pointers_.push_back(PointerState{});
  pointers_.back().id = id;
  return pointers_.back();
}

PointerEventData EventSystem::Data(const PointerState& s, Vector2 delta, bool cancelled) const {
  PointerEventData d;
  d.pointerId = s.id;
  d.position = s.position;
  d.pressPosition = s.pressPosition;
  d.delta = delta;
  d.dragging = s.dragging;
  d.cancelled = cancelled;
  d.pointerPress = s.press;
  d.pointerEnter = s.enter;
  return d;
}

void EventSystem::Process(const std::vector<InputEvent>& events, const std::vector<Target>& order) {
  using K = InputEvent::Kind;
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case K::PointerDown: Down(State(e.pointerId), e.position, order); break;
      case K::PointerMove: Move(State(e.pointerId), e.position, order); break;
      case K::PointerUp: Up(State(e.pointerId), e.position, order); break;
      case K::PointerCancel: End(State(e.pointerId), true); break;
      case K::FocusLost: CancelAll(); break;
      default: break;
    }
  }
  // Touches that ended are forgotten; the mouse keeps its hover.
  std::erase_if(pointers_, [](const PointerState& s) { return s.id != 0 && !s.pressed && !s.enter; });
}

void EventSystem::Hover(PointerState& s, GameObject* over, Vector2 delta) {
  GameObject* target = nullptr;
  // The nearest ancestor with either an enter or an exit handler owns the hover, so moving between
  // two children of one such object sends nothing.
  for (GameObject* o = over; o && !target; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (!HandlersOn<IPointerEnterHandler>(*o, false).empty() || !HandlersOn<IPointerExitHandler>(*o, false).empty())
      target = o;
  GameObject* old = s.enter.get();
  if (old == target) return;
  // Cleared before the exit call, so that exit handlers see no pointerEnter, and set again before
  // the enter call.
  s.enter = nullptr;
  Send<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(Data(s, delta)); });
  s.enter = target;
  Send<IPointerEnterHandler>(target, [&](IPointerEnterHandler& h) { h.OnPointerEnter(Data(s, delta)); });
}

void EventSystem::Down(PointerState& s, Vector2 p, const std::vector<Target>& order) {
  // A second down without an up cancels the old gesture first, so its owners still hear an end.
  if (s.pressed) End(s, true);
  Vector2 delta = p - s.position;
  s.position = s.pressPosition = p;
  const Target* hit = Raycast(p, order);
  s.overUi = hit != nullptr;
  GameObject* over = hit ? &hit->graphic->gameObject() : nullptr;
  Hover(s, over, delta);
  s.pressed = true;
  s.dragging = false;
  s.canvas = hit ? hit->canvas : nullptr;
  // Press, click and drag owners are looked up separately: a button inside a scrolling list can
  // own the press and click while the list owns the drag.
  GameObject* press = FindHandler<IPointerDownHandler>(over);
  s.click = FindHandler<IPointerClickHandler>(over);
  // An object that only wants clicks (or only up) still owns the press.
  s.press = press ? press : s.click ? s.click.get() : FindHandler<IPointerUpHandler>(over);
  GameObject* drag = FindHandler<IDragHandler>(over);
  s.drag = drag ? drag : FindHandler<IBeginDragHandler>(over);
  // Sent to the down handler's object only; s.press may be an object that has no such handler.
  Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(Data(s, delta)); });
}

void EventSystem::Move(PointerState& s, Vector2 p, const std::vector<Target>& order) {
  Vector2 delta = p - s.position;
  s.position = p;
  const Target* hit = Raycast(p, order);
  s.overUi = hit != nullptr;
  Hover(s, hit ? &hit->graphic->gameObject() : nullptr, delta);
  if (!s.pressed || !s.drag) return;
  GameObject* drag = s.drag.get();
  if (!s.dragging) {
    // Measured from the press point, not from the last move. With a threshold of 10 and a press at
    // (100, 100), a move to (106, 107) is about 9.2 away and waits, while (106, 108) is exactly 10
    // and starts the drag.
    if (Vector2::Distance(p, s.pressPosition) < dragThreshold) return;
    s.dragging = true;
    // A drag taken over by another object (a list under a button) ends the press
    // without a click.
    if (s.press && s.press.get() != drag) {
      // Built before press is cleared, so the handler still sees itself as pointerPress, with
      // cancelled set. When one object owns both press and drag, this step is skipped and the
      // click stays possible.
      PointerEventData data = Data(s, delta, true);
      GameObject* press = s.press.get();
      s.press = s.click = nullptr;
      Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(Data(s, delta)); });
  }
  // Read from s.drag again, since the begin-drag handler may have ended the object.
  Send<IDragHandler>(s.drag.get(), [&](IDragHandler& h) { h.OnDrag(Data(s, delta)); });
}

void EventSystem::Up(PointerState& s, Vector2 p, const std::vector<Target>& order) {
  if (!s.pressed) return;
  Vector2 delta = p - s.position;
  s.position = p;
  const Target* hit = Raycast(p, order);
  s.overUi = hit != nullptr;
  GameObject* over = hit ? &hit->graphic->gameObject() : nullptr;
  // Captured before the state is reset, so up, click and end-drag handlers all see the same press
  // and dragging values.
  PointerEventData data = Data(s, delta);
  s.pressed = false;
  Send<IPointerUpHandler>(s.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  GameObject* click = s.click.get();
  // A click needs the release to lead to the same click handler as the press, though not to the
  // same graphic: pressing a button's icon and releasing on its label still counts.
  if (click && FindHandler<IPointerClickHandler>(over) == click)
    Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  if (s.dragging) Send<IEndDragHandler>(s.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  s.dragging = false;
  s.press = s.click = s.drag = nullptr;
  // A lifted finger is nowhere any more; the mouse still hovers where it is.
  Hover(s, s.id == 0 ? over : nullptr, delta);
}

void EventSystem::End(PointerState& s, bool cancelled) {
  if (!s.pressed) return;
  // The delta is zero, because the gesture ends where the pointer last was.
  PointerEventData data = Data(s, {}, cancelled);
  s.pressed = false;
  // The owners of the gesture hear its end even when they were switched off with it,
  // so that an aim or a press state never stays stuck.
  Send<IPointerUpHandler>(s.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); }, true);
  if (s.dragging) Send<IEndDragHandler>(s.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); }, true);
  s.dragging = false;
  s.press = s.click = s.drag = nullptr;
  s.canvas = nullptr;
  Hover(s, nullptr, {});
}

void EventSystem::EndOrphanedGestures() {
  for (auto& s : pointers_) {
    if (!s.pressed) continue;
    Canvas* canvas = s.canvas.get();
    GameObject* press = s.press.get();
    GameObject* drag = s.drag.get();
    // A press that hit no UI has no canvas, so it is ended here too, with no press or drag owner
    // to notify.
    bool canvasGone = !canvas || !canvas->isActiveAndEnabled();
    // One active owner is enough to keep the gesture: a list goes on scrolling after the row
    // pressed inside it is switched off.
    bool ownersGone = (!press || !press->activeInHierarchy()) && (!drag || !drag->activeInHierarchy());
    if (canvasGone || ownersGone) End(s, true);
  }
}

void EventSystem::CancelAll() {
  for (auto& s : pointers_) {
    End(s, true);
    // End returns early for a pointer that is not pressed, so a hovering mouse has to be cleared
    // separately.
    Hover(s, nullptr, {});
  }
}

bool EventSystem::IsPointerOverUi(int id) const {
  // This is the result of the last down, move or up ray cast; an unknown pointer counts as not
  // over UI.
  for (const auto& s : pointers_)
    if (s.id == id) return s.overUi;
  return false;
}

int EventSystem::pressedCount() const {
  return int(std::count_if(pointers_.begin(), pointers_.end(), [](const PointerState& s) { return s.pressed; }));
}

}  // namespace dd
