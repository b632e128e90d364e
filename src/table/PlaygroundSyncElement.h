#pragma once

namespace dd {

// A table element that moves by itself. The driver that owns the simulation calls
// Refresh every frame and may send the returned value to a following peer, which
// applies it with Sync. An element may also be a PlaygroundElement.
class PlaygroundSyncElement {
 public:
  virtual ~PlaygroundSyncElement() = default;
  // Advances the element by the frame time; returns one value describing its state.
  virtual float Refresh(float deltaTime) = 0;
  // Sets the element from a value received from the peer.
  virtual void Sync(float value, float deltaTime) = 0;
};

}  // namespace dd
