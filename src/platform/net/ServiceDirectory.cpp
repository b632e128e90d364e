/*
 * Looks a region up with the default checked first, so a listed entry of that name never wins.
 */
#include "platform/net/ServiceDirectory.h"

namespace dd::net {

std::optional<Endpoint> ServiceDirectory::EndpointFor(std::string_view region) const {
  if (region.empty() || region == defaultRegion) return defaultEndpoint;
  for (const auto& e : regions)
    if (e.region == region) return e.endpoint;
  return std::nullopt;
}

}  // namespace dd::net
