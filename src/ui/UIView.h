#pragma once
#include "platform/engine/Ref.h"

namespace dd {

class GameObject;

// A part of a screen that is shown by activating its background object.
class UIView {
 public:
  virtual ~UIView() = default;
  Ref<GameObject> background;

  void SetVisible(bool value);
  bool visible() const;
};

}  // namespace dd
