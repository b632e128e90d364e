#pragma once

#include <cstdint>
#include <span>

namespace dd::net {

// What one ENet datagram asks for, read from its command headers before ENet acts on
// it: the room service turns away connects it will not take, and the client notices a
// message too large for it instead of ENet discarding its fragments without a word.
struct EnetDatagram {
  bool connect = false;         // carries a connection request
  uint32_t largestMessage = 0;  // the largest whole-message length any command announces

  // Bytes that are not plain ENet (compressed, truncated) scan as nothing.
  static EnetDatagram Scan(std::span<const uint8_t> bytes);
};

}  // namespace dd::net
