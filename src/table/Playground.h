#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace dd {

class PlaygroundElement;
class PlaygroundScheme;
struct Template;

// The table: the box inside which checkers are in play, the height at which resting
// checkers lie, each side's orientations, a coarse grid of candidate points and the
// layouts, of which exactly one is active. The table stands at the world origin, so
// containment compares world positions with the stored boxes directly.
class Playground : public Component {
 public:
  struct Grid {
    int size = 0;        // points per axis
    float offset = 1.0f;  // spacing between points
  };

  Bounds bounds;                              // world box of the playing area
  Grid grid;
  std::vector<Vector3> defaultRotations;      // Euler degrees per side (aiming, tutorial)
  std::vector<Vector3> checkerRotations;      // Euler degrees per side (placed checkers)
  float height = 0.5f;                        // centre height of a resting checker
  Bounds maxArea;                             // a second, larger area
  std::vector<Ref<PlaygroundScheme>> schemes;  // indexed by match configuration type

  // Activates layout `type`, releases every other one (in index order) and returns the
  // active layout's elements. A type that names no layout is refused with a log line:
  // nothing changes and the result is empty.
  std::vector<PlaygroundElement*> InitScheme(int type = 0);
  int selectedScheme() const { return selectedScheme_; }
  PlaygroundScheme* scheme() const;

  // The active layout's checker template (none, with a log line, when it is not
  // registered).
  const Template* checker() const;
  Vector3 GetSpot(int side, int index, int level = 0) const;
  // How many checkers the active layout can place for a side.
  int GetSpotCount(int side) const;
  // The grid points, column by column, in the table's space carried to the world.
  std::vector<Vector3> GetSpots() const;

  bool CheckPoint(Vector3 point) const { return bounds.Contains(point); }
  bool CheckMaxArea(Vector3 point) const { return maxArea.Contains(point); }
  // Identity for a side with no entry.
  Quaternion GetDefaultRotation(int index) const;
  Quaternion GetCheckerRotation(int index) const;

  // Where a ray leaves the table box (taken as centred on the origin), found from the
  // nearer of the depth and width face planes along the ray. `point` must come in as
  // zero; false (point unchanged) when the ray crosses neither kind of face, as a
  // vertical ray does.
  bool GetExitPoint(const Ray& ray, Vector3& point) const;

 private:
  int selectedScheme_ = 0;
};

}  // namespace dd
