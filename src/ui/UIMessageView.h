#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace dd {

class Text;

// A message line inside a screen that goes away by itself after a while of game time
// (a paused game keeps it up).
class UIMessageView : public Component {
 public:
  Ref<Text> text;
  float time = 2.0f;

  void Show(const std::string& message, std::function<void()> callback = {});
  void Show(const std::string& message, float seconds, std::function<void()> callback = {});
  void Hide();
  bool shown() const;
  float timer() const { return timer_; }

 protected:
  void Update() override;

 private:
  float timer_ = 0.0f;
  std::function<void()> callback_;
};

}  // namespace dd
