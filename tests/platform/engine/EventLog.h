#pragma once
// A component that writes every lifecycle call it receives into a shared list, so
// that tests can assert the order of calls across components.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace dd::test {

class EventLog : public Component {
 public:
  EventLog(std::vector<std::string>& out, std::string id) : out_(out), id_(std::move(id)) {}
  void Awake() override { Add("awake"); }
  void OnEnable() override { Add("enable"); }
  void Start() override { Add("start"); }
  void Update() override { Add("update"); }
  void LateUpdate() override { Add("late"); }
  void OnDisable() override { Add("disable"); }
  void OnDestroy() override { Add("destroy"); }
  void OnApplicationPause(bool p) override { Add(p ? "pause" : "resume"); }
  void OnApplicationQuit() override { Add("quit"); }

 private:
  void Add(const std::string& what) { out_.push_back(id_ + ":" + what); }
  std::vector<std::string>& out_;
  std::string id_;
};

}  // namespace dd::test
