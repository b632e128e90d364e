#pragma once
#include <optional>
#include <string>

#include "platform/math/Color.h"
#include "ui/UICustomButton.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class Outline;
class Text;

// A button that offers a reward, or the time until it is available again.
class UIRewardButton : public UICustomButton {
 public:
  Ref<Text> title;
  UIDynamicLabel time;
  UIDynamicLabel reward;
  Ref<Outline> outline;
  Color defaultColor{0, 0, 0, 0.5f};
  Color disabledColor{0.3f, 0.3f, 0.3f, 0.5f};
  // The title's colour in each state; none: the title keeps its own. A disabled face
  // is tinted darker, so one title colour cannot read well on both.
  struct TitleColors {
    Color normal;
    Color disabled;
  };
  std::optional<TitleColors> titleColors;

  void SetParams(const std::string& text) override;
  using UICustomButton::SetParams;
  void SetDisable(bool value) override;
  void SetTime(const std::string& text);
  void SetReward(const std::string& text);
};

}  // namespace dd
