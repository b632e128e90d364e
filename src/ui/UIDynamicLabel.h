#pragma once
#include <string>

#include "platform/canvas/Text.h"
#include "ui/UIDynamicBackground.h"

namespace dd {

// A text whose background fits the text. A background that grows with its text
// stops at the screen's safe area: the text first shrinks (down to kSmallestScale
// of its designed size), and what is still too wide wraps onto more lines, the
// background growing in height instead.
class UIDynamicLabel : public UIDynamicBackground {
 public:
  // Canvas units kept clear between the background and the safe area's edge.
  static constexpr float kScreenMargin = 16.0f;
  static constexpr float kSmallestScale = 0.8f;

  Ref<Text> label;

  void SetText(std::string text);

 private:
  struct Designed {
    bool known = false;
    int fontSize = 0;
    Text::HorizontalWrap wrap = Text::HorizontalWrap::Overflow;
    float height = 0;
  };
  // The widest the background may be where it stands (canvas units); none when
  // there is no screen to measure against.
  float WidestAllowed() const;
  void Remember(const Text& text);
  void Restore(Text& text);

  Designed designed_;
};

}  // namespace dd
