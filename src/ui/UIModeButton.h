#pragma once
#include <vector>

#include "ui/UICustomButton.h"

namespace dd {

class Text;

// A button with several labels, set together.
class UIModeButton : public UICustomButton {
 public:
  std::vector<Ref<Text>> labels;

  void SetParams(const std::vector<std::string>& texts) override;
  using UICustomButton::SetParams;
};

}  // namespace dd
