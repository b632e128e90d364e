#pragma once
#include <functional>
#include <string>
#include <unordered_map>

namespace dd {

class GameObject;

// A named recipe for an object: Instantiate runs `build` on a fresh object (adding its
// components and children) before any of them wakes. A copy carries exactly the
// template's name, because pools queue their objects by it.
struct Template {
  std::string name;
  std::function<void(GameObject&)> build;
  bool active = true;  // the copy starts active when the template is
};

// Templates by name: the game's "application resources" and the designer's prefabs.
class TemplateRegistry {
 public:
  void Register(Template t) {
    std::string key = t.name;
    templates_[key] = std::move(t);
  }
  const Template* Find(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, Template> templates_;
};

}  // namespace dd
