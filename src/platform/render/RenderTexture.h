#pragma once
#include <cstdint>
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/GpuResource.h"
#include "platform/storage/Texture.h"

namespace dd {

// An off-screen colour target a Camera can draw into (a skin preview). Every render
// into it starts from the camera's clear, so old contents never show through.
class RenderTexture {
 public:
  // Sizes below 1 are taken as 1; depth is 16 or 24 bits.
  RenderTexture(int width, int height, int depthBits = 16);

  int width() const { return width_; }
  int height() const { return height_; }
  int depthBits() const { return depthBits_; }
  // Drops what was drawn; the next read gives transparent black until a new render.
  void DiscardContents();
  // The last render, RGBA8, top row first; empty pixels before the first render.
  Texture ReadPixels() const;
  // The GL texture name for showing it in the UI; 0 on the null backend.
  uint32_t textureId() const { return gpu_ ? gpu_->textureId() : 0; }

  // Backend side: the device target and the pixels rendered without a device.
  class Target : public GpuResource {
   public:
    virtual Texture Read() const = 0;
    virtual void Discard() = 0;
  };
  Target* target() const { return gpu_.get(); }
  void SetTarget(std::unique_ptr<Target> target) const { gpu_ = std::move(target); }

 private:
  int width_;
  int height_;
  int depthBits_;
  mutable std::unique_ptr<Target> gpu_;
};

}  // namespace dd
