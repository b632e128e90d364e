#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace dd {

class UICustomButton;

// A row of buttons reporting the index of the one clicked.
class UIButtonsPanel : public Component {
 public:
  std::vector<Ref<UICustomButton>> buttons;
  std::function<void(int)> callback;

  void Init(const std::vector<std::string>& names, std::function<void(int)> cb);
  void SetNames(const std::vector<std::string>& names);

 protected:
  void Start() override;
};

}  // namespace dd
