#pragma once
#include "platform/math/Vector3.h"

namespace dd {

class GameObject;
class Component;

// What a collision callback learns about the other side of a contact. Filled by the
// physics layer; the engine only carries it to components.
struct Collision {
  GameObject* gameObject = nullptr;  // the other object
  Component* collider = nullptr;     // the other object's collider
  Vector3 point;                     // a contact point in world space
  Vector3 normal;                    // pointing from the other object towards this one
  Vector3 relativeVelocity;          // this body's velocity minus the other's
  float impulse = 0.0f;
};

}  // namespace dd
