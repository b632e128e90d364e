#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Endpoint.h"

namespace dd::net {

// The room service's regions and their addresses, from the game's designer data
// (regions.json). An empty table is normal: the game then uses its own service on
// the loopback port `localPort`.
struct RegionTable {
  struct Entry {
    std::string region;
    Endpoint endpoint;
  };
  static constexpr uint16_t kDefaultLocalPort = 27640;

  std::string fixedRegion;  // empty: the listed region with the lowest round trip
  uint16_t localPort = kDefaultLocalPort;
  std::vector<Entry> regions;

  const Entry* Find(std::string_view region) const;

  // Nothing, with a message naming the field, for a file that is not a usable table.
  static std::optional<RegionTable> Parse(std::string_view json, std::string* error = nullptr);
  static std::optional<RegionTable> Load(const std::string& path, std::string* error = nullptr);
  // Letters, digits, '-' and '_', 1..32 characters: what servers accept and invitations carry.
  static bool IsRegionName(std::string_view name);
};

}  // namespace dd::net
