#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dd {

class Engine;

// The progress of an asynchronous scene load.
struct AsyncOperation {
  bool isDone = false;
};

// Scenes by build index and name. A scene is a function that builds its objects; a load
// returns at once and replaces the current scene at the start of a later frame.
class SceneManager {
 public:
  struct Scene {
    int buildIndex = -1;
    std::string name;
    std::function<void(Engine&)> build;
  };

  // Registers the next scene; its build index is its position.
  int AddScene(std::string name, std::function<void(Engine&)> build);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  int activeSceneIndex() const { return active_; }
  std::string activeSceneName() const;
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  bool loadPending() const { return pending_.has_value(); }

 private:
  friend class Engine;
  struct Pending {
    int buildIndex;
    std::shared_ptr<AsyncOperation> operation;
  };
  std::vector<Scene> scenes_;
  std::optional<Pending> pending_;
  int active_ = -1;
};

}  // namespace dd
