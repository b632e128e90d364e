#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dd {

class Engine;
class RenderTexture;

// A perspective view along the object's forward (+z) with its up (+y). Screen points
// are pixels of the drawable (or of the target texture) with the origin at the bottom
// left, the same space as pointer positions; z of a screen point is the distance in
// front of the camera along its forward.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 100.0f;
  Color backgroundColor = {0.09f, 0.11f, 0.15f, 1.0f};
  bool clearColor = true;  // false: draw over what earlier cameras drew (depth is cleared)
  float depth = 0.0f;      // cameras draw in increasing depth
  int cullingMask = ~0;    // bit (1 << layer) of each object drawn
  // Draws into this texture instead of the screen when set (not owned).
  RenderTexture* targetTexture = nullptr;

  // Size of what the camera draws into; the renderer keeps it equal to the drawable.
  // Until then it is 1280 x 720.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  void SetScreenSize(int width, int height);

  // Through the screen point, from the near plane.
  Ray ScreenPointToRay(Vector2 screenPoint) const;
  Ray ScreenPointToRay(Vector3 screenPoint) const { return ScreenPointToRay(Vector2{screenPoint.x, screenPoint.y}); }
  // Pixels (origin bottom left) and, in z, the distance along forward; z < 0 behind.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The point at distance screenPoint.z along forward under the screen point.
  Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;

  // The active camera tagged "MainCamera", else the first active camera.
  static Camera* Main(const Engine& engine);

 private:
  // Camera-space direction (z = 1) through a screen point.
  Vector3 ViewDirection(Vector2 screenPoint) const;

  int screenWidth_ = 1280;
  int screenHeight_ = 720;
};

}  // namespace dd
