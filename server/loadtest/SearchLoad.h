#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/loadtest/LoadOptions.h"

namespace dd::loadtest {

// Searchers arriving at a steady rate, each doing what the game does for a random
// match: a random join, and a room of its own when none matches. Measures the time from
// search to a full room and checks that no room ever holds more than its two seats.
class SearchLoad {
 public:
  struct Stats {
    uint64_t searches = 0, matched = 0, unmatched = 0, failed = 0, overfilled = 0;
    std::vector<uint32_t> matchUs;  // search to full room, for each matched searcher
    void Merge(Stats&& other);
  };

  // This thread's share: count searchers at rate a second.
  SearchLoad(const LoadOptions& options, uint32_t count, double rate);
  ~SearchLoad();
  void Run();
  Stats& stats() { return stats_; }

 private:
  struct Searcher;
  void Start(Searcher& s);

  const LoadOptions& options_;
  double rate_;
  std::vector<std::unique_ptr<Searcher>> searchers_;
  Stats stats_;
};

}  // namespace dd::loadtest
