#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace dd {

class Text;
class UICustomButton;

// A row of tabs; the selected tab's button is disabled so it reads as chosen.
class UITabButtonsPanel : public Component {
 public:
  Ref<Text> header;
  std::vector<Ref<UICustomButton>> buttons;

  // Selecting the initial value reports nothing to the new callback.
  void Init(int value, std::function<void(int)> cb, const std::vector<std::string>& titles);
  void SetTitles(const std::vector<std::string>& titles);
  void Select(int value);
  int selected() const { return selected_; }

 protected:
  void Start() override;

 private:
  std::function<void(int)> callback_;
  int selected_ = -1;
};

}  // namespace dd
