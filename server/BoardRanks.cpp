/*
 * Keeps one board's scores sorted and counts those above a given score from a key's position in
 * the tree.
 */
#include "server/BoardRanks.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <limits>
#include <utility>

namespace dd::server {

// Keyed by (score, player), so that equal scores are kept apart.
struct BoardRanks::Tree : __gnu_pbds::tree<std::pair<int64_t, int64_t>, __gnu_pbds::null_type, std::less<>,
                                           __gnu_pbds::rb_tree_tag, __gnu_pbds::tree_order_statistics_node_update> {};

BoardRanks::BoardRanks() : tree_(std::make_unique<Tree>()) {}
BoardRanks::~BoardRanks() = default;

void BoardRanks::Add(int64_t player, int64_t score) { tree_->insert({score, player}); }

void BoardRanks::Raise(int64_t player, int64_t from, int64_t to) {
  tree_->erase({from, player});
  tree_->insert({to, player});
}

size_t BoardRanks::Better(int64_t score) const {
  // Nothing beats the maximum, and score + 1 would overflow.
  if (score == std::numeric_limits<int64_t>::max()) return 0;
  // Scores 10, 20, 20, 30 asked about 20: three keys precede (21, min), so 4 - 3 = 1 is better.
  return tree_->size() - tree_->order_of_key({score + 1, std::numeric_limits<int64_t>::min()});
}

size_t BoardRanks::size() const { return tree_->size(); }

}  // namespace dd::server
