/*
 * Turns PNG and JPEG bytes into RGBA textures and back, through the stb libraries. Decoding passes
 * a chain of cheap checks first: input size, file signature, then the dimensions in the header, so
 * full decoding starts only for a picture within the limits. Encoding lets stb hand its output
 * piece by piece to a callback that grows a byte vector. Failure is a missing texture when
 * decoding and an empty vector when encoding.
 */
#include "platform/storage/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace dd {

namespace {

bool IsPng(std::span<const uint8_t> b) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// Both encoders read width * height * 4 bytes from pixels(), so the buffer must have exactly that
// size: a 2 x 3 texture needs 24 bytes.
bool Encodable(const Texture& t) {
  return t.readable && !t.empty() &&
         t.pixels().size() == static_cast<std::size_t>(t.width()) * t.height() * 4;
}

}  // namespace

std::optional<Texture> ImageCodec::DecodeImage(std::span<const uint8_t> bytes) {
  return DecodeImage(bytes, Limits{});
}

std::optional<Texture> ImageCodec::DecodeImage(std::span<const uint8_t> bytes,
                                               const Limits& limits) {
  // stb reads many formats; only the two the game exchanges are let through.
  if (bytes.size() > limits.maxInputBytes || bytes.size() > INT_MAX) return std::nullopt;
  if (!IsPng(bytes) && !IsJpeg(bytes)) return std::nullopt;
  // stb takes the length as an int; the INT_MAX test above makes this cast exact.
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) return std::nullopt;
  if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) return std::nullopt;

  // The final 4 makes stb expand any source to RGBA, while channels still reports the file's own
  // count. The unique_ptr frees the buffer on each way out.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4), stbi_image_free);
  if (!pixels || w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
    return std::nullopt;
  }
  // Widened before multiplying, so the product is not computed in int. At the default limits it
  // reaches 4096 * 4096 * 4 = 67108864 bytes.
  const std::size_t size = static_cast<std::size_t>(w) * h * 4;
  return Texture(w, h, std::vector<uint8_t>(pixels.get(), pixels.get() + size));
}

std::vector<uint8_t> ImageCodec::EncodeJpeg(const Texture& texture, int quality) {
  std::vector<uint8_t> out;
  if (!Encodable(texture)) return out;
  quality = std::clamp(quality, 1, 100);
  if (!stbi_write_jpg_to_func(AppendBytes, &out, texture.width(), texture.height(), 4,
                              texture.pixels().data(), quality)) {
    // The callback may already have appended part of a file, which must not pass for a picture.
    out.clear();
  }
  return out;
}

std::vector<uint8_t> ImageCodec::EncodePng(const Texture& texture) {
  std::vector<uint8_t> out;
  if (!Encodable(texture)) return out;
  if (!stbi_write_png_to_func(AppendBytes, &out, texture.width(), texture.height(), 4,
                              texture.pixels().data(), texture.width() * 4)) {
    out.clear();
  }
  return out;
}

}  // namespace dd
