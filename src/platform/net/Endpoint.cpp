/*
 * Turns HOST:PORT text into an Endpoint, checking the host's characters and the port's range
 * without resolving the name.
 */
#include "platform/net/Endpoint.h"

#include <charconv>

namespace dd::net {

std::optional<Endpoint> Endpoint::Parse(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Endpoint> {
    if (error) *error = "server address \"" + std::string(text.substr(0, 300)) + "\": " + why;
    return std::nullopt;
  };
  // The last colon splits the text, so an earlier one stays in the host and is refused by the
  // character check.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return fail("expected HOST:PORT");
  const std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
  if (host.empty() || host.size() > 253) return fail("the host must be 1..253 characters");
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return fail("the host may hold only letters, digits, '.' and '-'");
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The end check refuses trailing text such as "80x", and ec catches overflow; from_chars takes
  // no sign or leading space for an unsigned value.
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
    return fail("the port must be a number 1..65535");
  return Endpoint{std::string(host), static_cast<uint16_t>(value)};
}

}  // namespace dd::net
