#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "shell/Range.h"

namespace dd {

class BoosterController;
class Checker;
struct Template;

// One kind of booster: the kick that stops a struck checker and sends it off in a
// random direction with a random force, with an optional effect riding on the checker.
class Booster : public Component {
 public:
  Range::Float force{180.0f, 280.0f};
  // Degrees about the vertical axis, measured from the world's forward direction.
  Range::Float angle{0.0f, 360.0f};
  const Template* effect = nullptr;  // none: no effect

  virtual void Init(BoosterController& controller);
  // Puts the checker to rest and strikes it anew; the direction never depends on how
  // the checker was moving. Then the effect.
  virtual void Apply(Checker& checker);
  // The effect as a child of the checker, so that it travels with it.
  virtual void ShowEffect(Checker& checker);

  BoosterController* controller() const { return controller_.get(); }

 protected:
  Ref<BoosterController> controller_;
};

}  // namespace dd
