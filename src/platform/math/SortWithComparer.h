#pragma once
#include <algorithm>
#include <vector>

namespace dd {

// Sorts by a comparer that answers -1, 0 or 1 (negative: a before b). Uses a merge
// sort: std::sort may run past the end of the range when a comparer is inconsistent
// (for example one that compares NaN scores), while a merge sort only misorders.
template <typename T, typename Comparer>
void SortWithComparer(std::vector<T>& items, Comparer compare) {
  std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
}

}  // namespace dd
