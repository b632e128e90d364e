/*
 * Holds a texture's size and depth and passes reads and discards to the backend's target once
 * there is one.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace dd {

// A depth of 17 or more becomes 24.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depthBits_(depthBits > 16 ? 24 : 16) {}

void RenderTexture::DiscardContents() {
  if (gpu_) gpu_->Discard();
}

Texture RenderTexture::ReadPixels() const {
  if (gpu_) return gpu_->Read();
  return Texture(width_, height_);
}

}  // namespace dd
