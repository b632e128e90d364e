#pragma once
#include <cstdint>

namespace dd {

// A prize: stars, money or boosters. Applying one adds count to the player's stars,
// money, or the count of the kind-0 booster entry.
class Reward {
 public:
  enum class Type : int32_t { Star = 0, Money = 1, Booster = 2 };

  Type type = Type::Star;
  int32_t count = 0;

  bool operator==(const Reward&) const = default;
};

}  // namespace dd
