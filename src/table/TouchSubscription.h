#pragma once
#include <functional>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace dd {

class ElementsController;
class InteractiveElement;

// A listener's hold on the table's touch router: its six element events subscribed
// together and left together, so that no listener keeps half of them. Left by itself
// when it goes; a router that went first is left alone.
class TouchSubscription {
 public:
  struct Handlers {
    std::function<void(InteractiveElement&)> touch;
    std::function<void(InteractiveElement&)> tap;
    std::function<void(InteractiveElement&, Vector3)> drag;
    std::function<void(InteractiveElement&, Vector3)> drop;
    std::function<void(float)> rotate;
    std::function<void(InteractiveElement&)> cancel;
  };

  TouchSubscription() = default;
  TouchSubscription(const TouchSubscription&) = delete;
  TouchSubscription& operator=(const TouchSubscription&) = delete;
  ~TouchSubscription() { Unsubscribe(); }

  // Leaves the router held before, if any.
  void Subscribe(ElementsController& router, Handlers handlers);
  void Unsubscribe();
  ElementsController* router() const { return router_.get(); }

 private:
  Ref<ElementsController> router_;
  Event<InteractiveElement&>::Token touch_ = 0, tap_ = 0, cancel_ = 0;
  Event<InteractiveElement&, Vector3>::Token drag_ = 0, drop_ = 0;
  Event<float>::Token rotate_ = 0;
};

}  // namespace dd
