/*
 * Keeps one pool per scene, with a first-in, first-out queue for each object name. Pop looks up
 * the template's name while Push files under the object's own name, so reuse depends on the two
 * matching. The pool component is created on first use and remembered in the engine's services,
 * where later calls find it.
 */
#include "shell/SceneResources.h"

#include "platform/engine/Engine.h"

namespace dd {

SceneResources& SceneResources::current(Engine& engine) {
  if (SceneResources* pool = engine.services().Remembered<SceneResources>()) return *pool;
  auto& pool = engine.CreateGameObject("SceneResources").AddComponent<SceneResources>();
  engine.services().Remember(&pool);
  return pool;
}

GameObject* SceneResources::Pop(Engine& engine, const Template& item, Vector3 position, Quaternion rotation) {
  auto& queues = current(engine).resources;
  auto it = queues.find(item.name);
  if (it != queues.end()) {
    auto& queue = it->second;
    // Objects destroyed while pooled (by a scene change or by hand) are skipped.
    while (!queue.empty()) {
      GameObject* object = queue.front().get();
      queue.pop_front();
      if (!object) continue;
      object->transform().SetPositionAndRotation(position, rotation);
      return object;
    }
  }
  return InstantiateItem(engine, item, position, rotation);
}

GameObject* SceneResources::InstantiateItem(Engine& engine, const Template& item, Vector3 position,
                                            Quaternion rotation) {
  return engine.Instantiate(item, position, rotation);
}

void SceneResources::Push(Engine& engine, GameObject& item) {
  current(engine).resources[item.name()].push_back(Ref<GameObject>(&item));
}

// Counts queue entries, including those whose object was destroyed meanwhile, since they are
// dropped only when Pop reaches them.
size_t SceneResources::pooledCount(const std::string& name) const {
  auto it = resources.find(name);
  return it == resources.end() ? 0 : it->second.size();
}

}  // namespace dd
