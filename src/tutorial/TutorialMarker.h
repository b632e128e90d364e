#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace dd {

class Transform;

// The spinning ring on the checker the player is to shoot.
class TutorialMarker : public Component {
 public:
  struct View {
    Transform* transform = nullptr;     // the part that spins
    Vector3 rotate{0.0f, 90.0f, 0.0f};  // degrees per second about each local axis
  };
  View view;

  void Show(Vector3 point);
  void Hide();

 protected:
  void Update() override;
};

}  // namespace dd
