/*
 * Answers for a bare layout: every spot at zero, no practical limit.
 */
#include "table/PlaygroundScheme.h"

#include <limits>

namespace dd {

Vector3 PlaygroundScheme::GetSpot(int, int, int) const { return Vector3::zero(); }

int PlaygroundScheme::GetSpotCount(int) const { return std::numeric_limits<int>::max(); }

}  // namespace dd
