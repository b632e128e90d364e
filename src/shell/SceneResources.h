#pragma once
#include <deque>
#include <string>
#include <unordered_map>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dd {

class Engine;
class GameObject;
struct Template;

// The object pool of the current scene. Objects taken from a template are handed back
// here instead of being destroyed and reused by template name, first in, first out.
// The pool lives with its scene: the next scene starts with an empty one.
class SceneResources : public Component {
 public:
  // The pool of the current scene, created (as an object named "SceneResources") when
  // there is none.
  static SceneResources& current(Engine& engine);

  // A pooled copy of `item` moved to the pose (still inactive: the caller activates
  // it), or a fresh copy when the queue is empty.
  static GameObject* Pop(Engine& engine, const Template& item, Vector3 position, Quaternion rotation);
  static GameObject* InstantiateItem(Engine& engine, const Template& item, Vector3 position, Quaternion rotation);
  // Queues an object (deactivated by the caller) under its name.
  static void Push(Engine& engine, GameObject& item);

  size_t pooledCount(const std::string& name) const;

 private:
  std::unordered_map<std::string, std::deque<Ref<GameObject>>> resources;
};

}  // namespace dd
