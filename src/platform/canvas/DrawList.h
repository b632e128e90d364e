#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/storage/Texture.h"

namespace dd {

// What the canvas hands its backend each frame: quads in screen pixels (origin at the
// bottom left), in drawing order, grouped into batches that share a texture.
struct DrawList {
  struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
  };
  struct Batch {
    // None with externalTexture 0: plain white.
    std::shared_ptr<const Texture> texture;
    // Bumped by owners that change a texture in place (the glyph atlas).
    uint64_t textureVersion = 0;
    // A texture owned by the renderer (a render texture), drawn as is.
    uint32_t externalTexture = 0;
    size_t firstQuad = 0;
    size_t quadCount = 0;
  };

  int width = 0;
  int height = 0;
  std::vector<Vertex> vertices;  // four per quad: lower-left, upper-left, upper-right, lower-right
  std::vector<Batch> batches;

  size_t quadCount() const { return vertices.size() / 4; }
  void Clear() {
    vertices.clear();
    batches.clear();
  }
};

}  // namespace dd
