#pragma once
#include <string>

#include "ui/UIDynamicBackground.h"

namespace dd {

class Text;

// A text whose background fits the text.
class UIDynamicLabel : public UIDynamicBackground {
 public:
  Ref<Text> label;

  void SetText(std::string text);
};

}  // namespace dd
