#pragma once

namespace dd {

// A table element that takes part in a round (a mine, a moving obstacle). The driver
// calls Init on each element the active layout returns when it lays out a round.
// Implemented by components next to Component (found with GetComponentsInChildren).
class PlaygroundElement {
 public:
  virtual ~PlaygroundElement() = default;
  virtual void Init() = 0;
};

}  // namespace dd
