#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dd::server {

// The scores of one board in an order-statistics tree, so that a rank (the players with
// a better score, plus one) costs a logarithm of the board instead of a count over it.
class BoardRanks {
 public:
  BoardRanks();
  ~BoardRanks();
  BoardRanks(const BoardRanks&) = delete;
  BoardRanks& operator=(const BoardRanks&) = delete;

  void Add(int64_t player, int64_t score);
  void Raise(int64_t player, int64_t from, int64_t to);
  // Players with a score strictly above this one.
  size_t Better(int64_t score) const;
  size_t size() const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

}  // namespace dd::server
