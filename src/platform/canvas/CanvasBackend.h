#pragma once
#include "platform/canvas/DrawList.h"

namespace dd {

// Where the canvas's quads go each frame: the GL quad renderer, or nowhere (headless).
class CanvasBackend {
 public:
  virtual ~CanvasBackend() = default;
  virtual bool hasDevice() const = 0;
  virtual void Draw(const DrawList& list) = 0;
};

}  // namespace dd
