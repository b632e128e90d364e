#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dd::net {

// Where a room service listens: a host name or IPv4 address and a UDP port.
struct Endpoint {
  std::string host;
  uint16_t port = 0;

  // "HOST:PORT" with a non-empty host of at most 253 characters (letters, digits,
  // '.', '-') and a port 1..65535; nothing, with the reason in *error, otherwise.
  static std::optional<Endpoint> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToString() const { return host + ":" + std::to_string(port); }
  bool operator==(const Endpoint&) const = default;
};

}  // namespace dd::net
