/*
 * Registers scenes and records at most one pending load; requesting a load builds nothing by
 * itself.
 */
#include "platform/engine/SceneManager.h"

namespace dd {

int SceneManager::AddScene(std::string name, std::function<void(Engine&)> build) {
  int index = static_cast<int>(scenes_.size());
  scenes_.push_back({index, std::move(name), std::move(build)});
  return index;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  // A bad index yields null and leaves an earlier pending request in place.
  if (buildIndex < 0 || buildIndex >= sceneCount()) return nullptr;
  // A newer request replaces one that has not completed yet.
  pending_ = Pending{buildIndex, op};
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  // Names are not checked for uniqueness; the first scene registered under a name wins.
  for (const Scene& s : scenes_)
    if (s.name == name) return LoadSceneAsync(s.buildIndex);
  return nullptr;
}

std::string SceneManager::activeSceneName() const {
  // active_ starts at -1, which gives an empty name.
  return active_ >= 0 && active_ < sceneCount() ? scenes_[static_cast<size_t>(active_)].name : std::string();
}

}  // namespace dd
