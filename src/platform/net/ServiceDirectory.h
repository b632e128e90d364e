#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Endpoint.h"
#include "platform/net/RegionTable.h"

namespace dd::net {

// The room services a game may connect to: the one it uses by default and the one of
// every known region (a private room's invitation names its region).
struct ServiceDirectory {
  Endpoint defaultEndpoint;
  std::string defaultRegion;  // as that service named itself; empty when unknown
  std::vector<RegionTable::Entry> regions;

  // Empty region: the default. A listed region: its address. The default's own
  // region: the default. Anything else: nothing.
  std::optional<Endpoint> EndpointFor(std::string_view region) const;
};

}  // namespace dd::net
