#pragma once
#include "platform/canvas/CanvasBackend.h"

namespace dd {

// Draws nothing; keeps the last frame's quads so tests can look at what would show.
class NullCanvasBackend : public CanvasBackend {
 public:
  bool hasDevice() const override { return false; }
  void Draw(const DrawList& list) override {
    last_ = list;
    ++frames_;
  }
  const DrawList& last() const { return last_; }
  int frames() const { return frames_; }

 private:
  DrawList last_;
  int frames_ = 0;
};

}  // namespace dd
