#pragma once

namespace dd {

// A platform layer that the frame drives besides components: the physics world steps
// in FixedStep, the renderer draws in Render, input and network pump in BeginFrame.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void Render() {}
};

}  // namespace dd
