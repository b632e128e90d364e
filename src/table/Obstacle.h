#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace dd {

// Anything on the table that blocks checkers. The bot and the checkers' collision
// sounds recognise obstacles by the tag their object carries.
class Obstacle : public Component {
 public:
  static constexpr const char* TAG = "Obstacle";

  Vector3 position() const;

 protected:
  // An untagged object gets the obstacle tag, so that code-built obstacles cannot
  // forget it; a tag set on purpose is kept.
  void Awake() override;
};

}  // namespace dd
