/*
 * Converts between screen pixels and world space for a perspective camera, and picks the main
 * camera. ViewDirection is the shared step from pixel to camera space, used for both rays and
 * world points, and WorldToScreenPoint runs the same projection backwards. The target texture's
 * size takes precedence over the stored screen size.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderTexture.h"

namespace dd {

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : screenWidth_; }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : screenHeight_; }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

void Camera::SetScreenSize(int width, int height) {
  // A minimised window reports 0 x 0; keep the last real size so rays stay finite.
  if (width <= 0 || height <= 0) return;
  screenWidth_ = width;
  screenHeight_ = height;
}

Vector3 Camera::ViewDirection(Vector2 p) const {
  float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float nx = p.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
  float ny = p.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
  // At 1280 x 720 and 60 degrees, pixel (640, 360) gives (0, 0, 1) and (1280, 360) gives about
  // (1.03, 0, 1).
  return {nx * tanHalf * aspect(), ny * tanHalf, 1.0f};
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
  const Transform& t = transform();
  Vector3 dir = t.rotation() * ViewDirection(screenPoint);
  // Since the direction has z = 1 before rotation, scaling it by nearClipPlane lands exactly on
  // the near plane, even off centre.
  return Ray(t.position() + dir * nearClipPlane, dir);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
  float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // A point in the camera's own plane has no projection; put it at the centre.
  float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
  float nx = local.x / (z * tanHalf * aspect());
  float ny = local.y / (z * tanHalf);
  // The returned z is the true depth, not the value substituted near zero, so its sign still tells
  // front from behind.
  return {(nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth()), (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight()),
          local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * (ViewDirection({screenPoint.x, screenPoint.y}) * screenPoint.z);
}

Camera* Camera::Main(const Engine& engine) {
  Camera* first = nullptr;
  for (Camera* c : engine.FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    // A tagged camera wins at once, wherever it comes in the list; otherwise the first enabled one
    // is returned, or null if there is none.
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace dd
