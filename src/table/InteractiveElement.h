#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace dd {

class ElementsController;

// Base of everything a finger can pick on the table. Elements join the scene's router
// with RegisterElement and leave it with UnregisterElement; an element that is
// destroyed while registered leaves by itself, so the router never holds a dead one.
class InteractiveElement : public Component {
 public:
  bool disable = false;  // cannot be picked
  bool movable = false;  // designer flag only
  int priority = 0;      // highest in reach wins; negative is never picked
  float bound = 1.0f;    // pick radius, added to the router's activeRadius

  // The world point used for picking.
  virtual Vector3 pivot() const;
  virtual void SetSelect(bool /*value*/) {}

  void RegisterElement();
  void UnregisterElement();
  bool registered() const { return static_cast<bool>(router_); }

 protected:
  void OnDestroy() override;

 private:
  Ref<ElementsController> router_;
};

}  // namespace dd
