#include "ui/UITextButton.h"

#include "platform/canvas/Outline.h"
#include "platform/canvas/Text.h"

namespace dd {

void UITextButton::SetParams(const std::string& text) {
  if (Text* t = label.get()) t->SetText(text);
}

void UITextButton::SetDisable(bool value) {
  UICustomButton::SetDisable(value);
  if (Outline* o = outline.get()) o->effectColor = value ? disabledColor : defaultColor;
}

}  // namespace dd
