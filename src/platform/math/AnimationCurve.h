#pragma once
// A designer-authored 1D curve: keys joined by cubic Hermite segments.
#include <vector>

namespace dd {

// Tangents are slopes (value per unit of time), so a key keeps its shape when the
// neighbouring key moves.
struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Sorts the keys by time and drops keys whose time or value is not finite.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Public so tools can edit keys in place. Evaluate copes with edits that leave them
  // unsorted or hold non-finite entries by cleaning a copy, which costs an allocation
  // per call; build a new curve after editing to keep evaluation cheap.
  std::vector<Keyframe> keys;

  // Between two keys: Hermite using the left key's outTangent and the right key's
  // inTangent; a non-finite tangent makes the segment hold the left value (a step).
  // Before the first key: the first value; after the last: the last value. No keys
  // gives 0; a non-finite t gives the first value.
  float Evaluate(float t) const;

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);
  // Flat tangents at both ends: slow start, slow finish.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace dd
