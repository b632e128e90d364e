#pragma once
#include <optional>

#include "platform/math/Color.h"
#include "ui/UICustomButton.h"

namespace dd {

class Outline;
class Text;

// A button with one label; a disabled one greys its label's outline and, when given
// label colours, takes the disabled one.
class UITextButton : public UICustomButton {
 public:
  Ref<Text> label;
  Ref<Outline> outline;
  Color defaultColor{0, 0, 0, 0.5f};
  Color disabledColor{0.3f, 0.3f, 0.3f, 0.5f};
  // The label's colour in each state; none: the label keeps its own colour. A
  // disabled face is tinted darker, so one label colour cannot read well on both.
  struct LabelColors {
    Color normal;
    Color disabled;
  };
  std::optional<LabelColors> labelColors;
  // A longer translation shrinks the label down to this share of its designed size
  // before it would wrap or spill out of the button.
  float minFontScale = 0.6f;

  void SetParams(const std::string& text) override;
  using UICustomButton::SetParams;
  void SetDisable(bool value) override;

 private:
  int designedFontSize_ = 0;
};

}  // namespace dd
