/*
 * Walks the commands packed in one datagram by their own sizes, without touching ENet's state, and
 * notes whether one is a connect and how large a message they announce. The header flags decide
 * where the first command starts; from there a command's fixed size plus its payload leads to the
 * next. The walk stops at the first command it cannot read and keeps what it found until then.
 */
#include "platform/net/protocol/EnetDatagram.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>

namespace dd::net {

namespace {

template <class T>
bool Read(std::span<const uint8_t> bytes, size_t at, T& out) {
  if (at + sizeof(T) > bytes.size()) return false;
  // Copied rather than read through a cast pointer, because a command can start at any byte and
  // may be misaligned.
  std::memcpy(&out, bytes.data() + at, sizeof(T));
  return true;
}

// The payload length a data command carries after its fixed part, or 0 for others.
uint32_t PayloadLength(uint8_t command, std::span<const uint8_t> bytes, size_t at) {
  ENetProtocol p;
  switch (command) {
    case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
      return Read(bytes, at, p.sendReliable) ? ENET_NET_TO_HOST_16(p.sendReliable.dataLength) : 0;
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
      return Read(bytes, at, p.sendUnreliable) ? ENET_NET_TO_HOST_16(p.sendUnreliable.dataLength) : 0;
    case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
      return Read(bytes, at, p.sendUnsequenced) ? ENET_NET_TO_HOST_16(p.sendUnsequenced.dataLength) : 0;
    case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
      return Read(bytes, at, p.sendFragment) ? ENET_NET_TO_HOST_16(p.sendFragment.dataLength) : 0;
    default:
      return 0;
  }
}

}  // namespace

EnetDatagram EnetDatagram::Scan(std::span<const uint8_t> bytes) {
  EnetDatagram result;
  ENetProtocolHeader header;
  if (!Read(bytes, 0, header)) return result;
  const uint16_t flags = ENET_NET_TO_HOST_16(header.peerID) & ENET_PROTOCOL_HEADER_FLAG_MASK;
  if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return result;  // neither end compresses
  // The sent time is optional: commands begin at byte 4 with it and at byte 2 without.
  size_t at = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(uint16_t);
  while (at < bytes.size()) {
    ENetProtocolCommandHeader command;
    if (!Read(bytes, at, command)) break;
    const uint8_t number = command.command & ENET_PROTOCOL_COMMAND_MASK;
    const size_t size = number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
    // A size of 0 would leave the walk standing still, so it ends the loop too.
    if (size == 0 || at + size > bytes.size()) break;
    if (number == ENET_PROTOCOL_COMMAND_CONNECT) result.connect = true;
    const uint32_t payload = PayloadLength(number, bytes, at);
    uint32_t whole = payload;
    // A fragment's own length is just its slice; a 5000-byte message announces 5000 in each of its
    // fragments.
    if (number == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT || number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT) {
      ENetProtocolSendFragment fragment{};
      if (Read(bytes, at, fragment)) whole = ENET_NET_TO_HOST_32(fragment.totalLength);
    }
    result.largestMessage = std::max(result.largestMessage, whole);
    at += size + payload;
  }
  return result;
}

}  // namespace dd::net
