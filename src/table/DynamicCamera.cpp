#include "table/DynamicCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"

namespace dd {

// ---- Area -------------------------------------------------------------------------

float DynamicCamera::Area::GetWidth(float y) const {
  float depth = bottom.y + top.y;
  float t = depth > 0.0f ? (bottom.y + y) / depth : 0.0f;
  return Mathf::Lerp(bottom.x, top.x, t);
}

float DynamicCamera::Area::GetScale(Vector3 p) const {
  float x = p.x, z = p.z;
  if (-bottom.y < z && z < top.y) {
    float w = GetWidth(z);
    if (-w <= x && x <= w) return 1.0f;
    return w > 0.0f ? std::fabs(x) / w : 1.0f;
  }
  if (z < -bottom.y) {
    float s = bottom.y > 0.0f ? std::fabs(z) / bottom.y : 1.0f;
    if (-bottom.x <= x && x <= bottom.x) return s;
    return std::max(s, bottom.x > 0.0f ? std::fabs(x) / bottom.x : s);
  }
  if (z <= top.y) return 1.0f;
  float s = top.y > 0.0f ? std::fabs(z) / top.y : 1.0f;
  if (-top.x <= x && x <= top.x) return s;
  return std::max(s, top.x > 0.0f ? std::fabs(x) / top.x : s);
}

// ---- rig --------------------------------------------------------------------------

DynamicCamera* DynamicCamera::Find(Engine& engine) {
  if (auto* rig = engine.services().Remembered<DynamicCamera>()) return rig;
  auto* rig = engine.FindObjectOfType<DynamicCamera>();
  if (rig) engine.services().Remember(rig);
  return rig;
}

Vector3 DynamicCamera::GetProjection(const Ray& ray, Vector3 plane, Vector3 normal) {
  Vector3 n{std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
  Vector3 o = ray.origin, d = ray.direction;
  if (n.x > n.y && n.x > n.z) {
    if (d.x == 0.0f) return o;
    float t = (plane.x - o.x) / d.x;
    return {plane.x, o.y + t * d.y, o.z + t * d.z};
  }
  if (n.y > n.x && n.y > n.z) {
    if (d.y == 0.0f) return o;
    float t = (plane.y - o.y) / d.y;
    return {o.x + t * d.x, plane.y, o.z + t * d.z};
  }
  if (d.z == 0.0f) return o;
  float t = (plane.z - o.z) / d.z;
  return {o.x + t * d.x, o.y + t * d.y, plane.z};
}

Vector3 DynamicCamera::ProjectCorner(Vector2 screenPoint) const {
  Ray ray = gameCamera->ScreenPointToRay(screenPoint);
  Vector3 plane = transform().position();
  // A corner ray level with or above the horizon never meets the table plane: take
  // the point far out along its heading instead, as far as the camera can see.
  bool meets = ray.direction.y < -1e-4f && ray.origin.y > plane.y;
  Vector3 world;
  if (meets) {
    world = GetProjection(ray, plane, Vector3::up());
  } else {
    Vector3 heading{ray.direction.x, 0.0f, ray.direction.z};
    world = ray.origin + heading.normalized() * gameCamera->farClipPlane;
    world.y = plane.y;
  }
  return pivot->InverseTransformPoint(world);
}

float DynamicCamera::FitDistance(float radius) const {
  float tanV = std::tan(gameCamera->fieldOfView * 0.5f * Mathf::Deg2Rad);
  float tanH = tanV * gameCamera->aspect();
  Quaternion look = cameraTransform->localRotation();
  Vector3 right = look * Vector3::right(), up = look * Vector3::up();
  auto fits = [&](float d) {
    Vector3 eye = -direction * d;
    for (int i = 0; i < 32; ++i) {
      float a = static_cast<float>(i) * (2.0f * Mathf::PI / 32.0f);
      Vector3 v = Vector3(std::cos(a) * radius, 0.0f, std::sin(a) * radius) - eye;
      float z = Vector3::Dot(v, direction);
      if (z <= gameCamera->nearClipPlane) return false;
      if (std::fabs(Vector3::Dot(v, right)) > tanH * z || std::fabs(Vector3::Dot(v, up)) > tanV * z) return false;
    }
    return true;
  };
  float lo = 0.0f, hi = std::max(radius, 1.0f);
  for (int i = 0; i < 40 && !fits(hi); ++i) hi *= 2.0f;
  for (int i = 0; i < 40; ++i) {
    float mid = (lo + hi) * 0.5f;
    (fits(mid) ? hi : lo) = mid;
  }
  return hi;
}

void DynamicCamera::SetBasePosition(float size) {
  if (!gameCamera || !cameraTransform || !pivot) {
    engine().log().Error("DynamicCamera: camera, camera transform or pivot not set");
    return;
  }
  float span = size + baseOffset;
  direction = pivot->InverseTransformDirection(cameraTransform->forward()).normalized();
  // The designer's formula (a = 90 - aspect x fov, distance = span x tan a) breaks down:
  // in landscape the angle turns non-positive and the camera would stand behind its
  // pivot, and in portrait it leaves the table small. The distance comes from the real
  // frustum instead: the nearest at which the table's circle (diameter `span`, in the
  // table plane, so any turn of the rig keeps it in view) fits the screen.
  float distance = FitDistance(span * 0.5f);
  float angle = std::atan2(distance, span) * Mathf::Rad2Deg;
  localPosition = -direction * distance;
  cameraTransform->SetLocalPosition(localPosition);

  Vector3 p1 = ProjectCorner({0.0f, static_cast<float>(gameCamera->pixelHeight())});
  Vector3 p2 = ProjectCorner({static_cast<float>(gameCamera->pixelWidth()), 0.0f});
  baseArea = Area{angle, distance, {std::fabs(p1.x), std::fabs(p1.z)}, {std::fabs(p2.x), std::fabs(p2.z)}};
  baseSize_ = size;
  measuredWidth_ = gameCamera->pixelWidth();
  measuredHeight_ = gameCamera->pixelHeight();
}

void DynamicCamera::RemeasureOnResize() {
  if (baseSize_ < 0.0f || !gameCamera) return;
  int w = gameCamera->pixelWidth(), h = gameCamera->pixelHeight();
  // A minimised window reports 0 x 0: keep the last measurement until it is back.
  if (w <= 0 || h <= 0 || (w == measuredWidth_ && h == measuredHeight_)) return;
  float scale = baseArea.distance > 0.0f ? localPosition.magnitude() / baseArea.distance : 1.0f;
  Vector3 current = cameraTransform->localPosition();
  SetBasePosition(baseSize_);
  // Keep any drag back-off and let the glide carry the camera to the new place.
  localPosition = -direction * baseArea.distance * scale;
  cameraTransform->SetLocalPosition(current);
}

void DynamicCamera::UpdateArea(Vector3 point) {
  if (!pivot) return;
  Vector3 p = pivot->InverseTransformPoint(point);
  localPosition = -direction * baseArea.distance * baseArea.GetScale(p);
}

void DynamicCamera::ResetArea() { localPosition = -direction * baseArea.distance; }

void DynamicCamera::Rotate(Vector3 euler) { localRotation = (localRotation * Quaternion::Euler(euler)).normalized(); }

void DynamicCamera::SetRotation(Quaternion rotation) {
  // The small tolerance keeps a turn of exactly the limit silent despite float error.
  if (Quaternion::Angle(rotation, localRotation) > soundEffectMinAngle + 1e-3f) soundEffect.Play(engine().random());
  localRotation = rotation;
}

void DynamicCamera::Update() {
  RemeasureOnResize();
  float dt = engine().time().deltaTime;
  if (dt <= 0.0f || !pivot || !cameraTransform) return;
  float k = dt * animationSpeed;
  if (pivot->localRotation() != localRotation)
    pivot->SetLocalRotation(Quaternion::Slerp(pivot->localRotation(), localRotation, k));
  if (pivot->localPosition() != Vector3::zero())
    pivot->SetLocalPosition(Vector3::Lerp(pivot->localPosition(), Vector3::zero(), k));
  if (cameraTransform->localPosition() != localPosition)
    cameraTransform->SetLocalPosition(Vector3::Lerp(cameraTransform->localPosition(), localPosition, k));
}

}  // namespace dd
