#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"

namespace dd {

class AimIndicator;
class Checker;
class Engine;
class MeshRenderer;
class Transform;
struct Template;

// The aiming indicator of the touch side: it stands on the aimed checker, its head
// turned towards the shot, its tail stretched back to the finger like a slingshot's
// band, and its power arrow (AimIndicator) shows how hard the shot will be. Copies come
// from the scene pool and go back there.
class Selection : public Component {
 public:
  static constexpr const char* TEMPLATE_NAME = "Selection";

  struct View {
    Ref<MeshRenderer> renderer;  // the tail's marker; shows or hides the indicator
    Transform* transform = nullptr;  // the head, on the checker; turned towards the shot
    Transform* tail = nullptr;       // placed towards the finger
    AnimationCurve scaleByLength;    // tail scale by head-to-tail distance
    Ref<AimIndicator> indicator;     // the power arrow; optional
    float fullLength = 1.0f;         // aim length of a full-strength shot (for the arrow)

    // Head unturned, tail on the head at its natural size, arrow at no power.
    void Reset();
    // Aims along `vector` (table units, the shot's direction, its length the pull).
    void Drag(Vector3 vector);
    void SetVisible(bool visible);
  };

  // How the template is built: sizes in table units, heights from the checker's centre.
  struct Design {
    float surfaceOffset = -0.09f;  // the cloth under a resting checker's centre, plus a hair
    float checkerRadius = 0.35f;
    float arrowWidth = 0.22f;
    float tipWidth = 0.56f;
    float tipLength = 0.4f;
    float ringInner = 0.22f;  // the finger's marker at a full pull
    float ringOuter = 0.34f;
    int paletteSteps = 12;
    float fullLength = 2.5f;  // pull at which the tail reaches its largest size
  };

  View view;

  // Registers the indicator's template under TEMPLATE_NAME.
  static void RegisterTemplate(Engine& engine, const Design& design);
  // A pooled copy of `item` at the origin with no rotation, active; none (the stray copy
  // back in the pool) when the template builds no Selection.
  static Selection* Instantiate(Engine& engine, const Template& item);
  static Selection* Instantiate(Engine& engine, const std::string& templateName = TEMPLATE_NAME);

  void Show(Checker& checker);
  void Drag(Vector3 vector) { view.Drag(vector); }
  void Hide();
  // Deactivates the copy and gives it back to the pool.
  void Remove();

  Checker* target() const { return target_.get(); }
  bool visible() const { return visible_; }

 protected:
  // After every per-frame update, so the indicator stands where the checker ended up.
  void LateUpdate() override;

 private:
  Ref<Checker> target_;
  bool visible_ = false;
};

}  // namespace dd
