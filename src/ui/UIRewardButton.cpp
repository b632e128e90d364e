/*
 * Shows either a time or a reward by hiding one label before filling the other, and recolours the
 * outline and title with the disabled state.
 */
#include "ui/UIRewardButton.h"

#include "platform/canvas/Outline.h"
#include "platform/canvas/Text.h"

namespace dd {

void UIRewardButton::SetParams(const std::string& text) {
  if (Text* t = title.get()) t->SetText(text);
}

void UIRewardButton::SetDisable(bool value) {
  // The base class applies the disabled state itself; the lines below only add this button's own
  // tints.
  UICustomButton::SetDisable(value);
  if (Outline* o = outline.get()) o->effectColor = value ? disabledColor : defaultColor;
  if (Text* t = title.get(); t && titleColors) t->color = value ? titleColors->disabled : titleColors->normal;
}

void UIRewardButton::SetTime(const std::string& text) {
  reward.SetVisible(false);
  time.SetVisible(true);
  time.SetText(text);
}

void UIRewardButton::SetReward(const std::string& text) {
  time.SetVisible(false);
  reward.SetVisible(true);
  reward.SetText(text);
}

}  // namespace dd
