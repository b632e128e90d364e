#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/protocol/Message.h"

namespace dd::net {

// Turns messages into msgpack bytes and back. Decoding trusts nothing: every
// container, text and blob is bounded before anything is allocated, and any
// shape that is not exactly a known message is rejected with a reason.
class MessageCodec {
 public:
  struct Limits {
    size_t maxBytes = 1024 * 1024;  // whole message
    uint32_t maxArray = 4096;
    uint32_t maxMap = 256;
    uint32_t maxString = 64 * 1024;
    uint32_t maxBin = 1024 * 1024;
    uint32_t maxExt = 64 * 1024;
    uint32_t maxDepth = 8;
  };
  struct Decoded {
    std::optional<Message> message;
    std::string error;  // set when message is empty
  };

  // What a client decodes with once a server has announced its message limit (0:
  // before the welcome). The server keeps everything it sends within these, so a
  // client never has to refuse what an honest server relays.
  static Limits ForServerLimit(uint32_t serverLimit);

  static std::vector<uint8_t> Encode(const Message& message);
  static Decoded Decode(std::span<const uint8_t> bytes, const Limits& limits);
  static Decoded Decode(std::span<const uint8_t> bytes) { return Decode(bytes, Limits{}); }
};

}  // namespace dd::net
