#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace dd {

class Engine;

// A labelled spot of a table built by hand for trying things out (where a piece is put,
// where a shot should end): nothing happens at it; whoever built the table finds it by
// its label and reads where it is.
class TestPoint : public Component {
 public:
  std::string label;

  // The active point of that label, or none.
  static TestPoint* Find(const Engine& engine, const std::string& label);
  Vector3 spot() const;
};

}  // namespace dd
