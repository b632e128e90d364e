#pragma once
#include "ui/UIDynamicLabel.h"

namespace dd {

class UIAnimation;

// A self-sizing message that pops in with an optional animation.
class UIDynamicMessageView : public UIDynamicLabel {
 public:
  Ref<UIAnimation> animation;

  void Show(std::string text);
};

}  // namespace dd
