#pragma once
#include <cstdint>

namespace dd {

// What a backend keeps on the graphics device for a mesh or a render texture. The
// owning object holds it opaquely, so the public headers never see GL types.
class GpuResource {
 public:
  virtual ~GpuResource() = default;
  // The GL texture name of a render texture's colour (for the canvas); 0 otherwise.
  virtual uint32_t textureId() const { return 0; }
};

}  // namespace dd
