#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/storage/Texture.h"

namespace dd {

// JPEG and PNG to and from Texture. Decoding takes outside bytes (downloads, stored
// files), so it checks the size of the input and the declared picture dimensions
// before any pixel memory is allocated.
class ImageCodec {
 public:
  struct Limits {
    std::size_t maxInputBytes = 8u << 20;
    int maxWidth = 4096;
    int maxHeight = 4096;
  };

  // None for anything but a JPEG or PNG within the limits that decodes cleanly.
  // The result is readable, bilinear, pivot at the centre.
  static std::optional<Texture> DecodeImage(std::span<const uint8_t> bytes);
  static std::optional<Texture> DecodeImage(std::span<const uint8_t> bytes, const Limits& limits);
  // Empty bytes when the texture is empty or not readable.
  static std::vector<uint8_t> EncodeJpeg(const Texture& texture, int quality = 75);
  static std::vector<uint8_t> EncodePng(const Texture& texture);
};

}  // namespace dd
