#pragma once
#include <memory>
#include <string>

#include "platform/canvas/CanvasBackend.h"

namespace dd {

// Draws the canvas's quads with OpenGL 3.3 core on the current context: one shader,
// one vertex buffer, a draw call per batch, alpha blended over whatever the 3D
// renderer left, no depth. Pictures are uploaded once per texture (again when their
// version changes) and released when their texture is gone.
class GlCanvasBackend : public CanvasBackend {
 public:
  // None, with the reason in `error`, when the context cannot build the shader.
  static std::unique_ptr<GlCanvasBackend> Create(std::string* error);
  ~GlCanvasBackend() override;

  bool hasDevice() const override { return true; }
  void Draw(const DrawList& list) override;
  int lastDrawCalls() const { return lastDrawCalls_; }

 private:
  struct Impl;
  explicit GlCanvasBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  int lastDrawCalls_ = 0;
};

}  // namespace dd
