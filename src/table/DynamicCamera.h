#pragma once
#include "audio_text/SoundEffect.h"
#include "platform/engine/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dd {

class Camera;
class Engine;
class Transform;

// The table camera rig: a pivot over the table carries the camera as a child, looking
// at the table along a fixed direction. Turns rotate the pivot; a drag that leaves the
// view makes the camera back off just enough; every frame both glide to their targets.
class DynamicCamera : public Component {
 public:
  // The visible part of the table plane, a trapezoid measured from the pivot: x are
  // half-widths across the table, y depths along it (far edge at +top.y, near edge at
  // -bottom.y).
  struct Area {
    float angle = 0.0f;
    float distance = 0.0f;
    Vector2 top;
    Vector2 bottom;

    float GetWidth(float y) const;
    float GetScale(Vector3 point) const;
  };

  Camera* gameCamera = nullptr;
  Transform* cameraTransform = nullptr;
  Transform* pivot = nullptr;
  float animationSpeed = 4.0f;
  float baseOffset = 2.0f;
  SoundEffect soundEffect;
  float soundEffectMinAngle = 30.0f;
  Quaternion localRotation = Quaternion::identity();
  Vector3 localPosition;
  Vector3 direction;
  Area baseArea;

  static DynamicCamera* Find(Engine& engine);

  // Places the camera for a table whose horizontal diagonal is `size` long and
  // measures baseArea. The whole table stays in view in portrait and landscape.
  void SetBasePosition(float size);
  void UpdateArea(Vector3 point);
  void ResetArea();
  void Rotate(Vector3 euler);
  void SetRotation(Quaternion rotation);
  void Release() {}

  // Where `ray` meets the axis-aligned plane through `plane` with normal `normal`.
  // A ray parallel to that plane has no meeting point: the ray's origin comes back.
  static Vector3 GetProjection(const Ray& ray, Vector3 plane, Vector3 normal);

 protected:
  void Update() override;

 private:
  Vector3 ProjectCorner(Vector2 screenPoint) const;
  // The nearest camera distance at which a circle of `radius` on the table plane fits.
  float FitDistance(float radius) const;
  void RemeasureOnResize();

  // What the base placement was measured for, so a new window size re-measures it.
  float baseSize_ = -1.0f;
  int measuredWidth_ = 0, measuredHeight_ = 0;
};

}  // namespace dd
