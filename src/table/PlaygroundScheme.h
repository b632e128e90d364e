#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace dd {

class PlaygroundElement;

// One table layout: where each side's checkers start, which checker template the layout
// plays with, and which extra elements belong to it. The base has no spots and no
// elements; ClassicPlayground and CustomPlayground fill those in.
class PlaygroundScheme : public Component {
 public:
  // Name of the checker template (in the engine's template registry) used while this
  // layout is active.
  std::string checker;

  // Activates the layout's elements and returns them (empty: none).
  virtual std::vector<PlaygroundElement*> Init() { return {}; }
  // Deactivates whatever Init activated.
  virtual void Release() {}
  // World position of checker `index` of `side`; `level` is the number of rounds that
  // side has won (only the classic layout uses it).
  virtual Vector3 GetSpot(int side, int index, int level = 0) const;
  // How many checkers a side can be given; classic rows do not run out.
  virtual int GetSpotCount(int side) const;
};

}  // namespace dd
