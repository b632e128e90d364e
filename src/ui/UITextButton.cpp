#include "ui/UITextButton.h"

#include <algorithm>

#include "platform/canvas/Outline.h"
#include "platform/canvas/Text.h"

namespace dd {

void UITextButton::SetParams(const std::string& text) {
  Text* t = label.get();
  if (!t) return;
  if (designedFontSize_ == 0) designedFontSize_ = t->fontSize;
  t->SetText(text);
  t->fontSize = designedFontSize_;
  int smallest = std::max(1, int(float(designedFontSize_) * minFontScale));
  while (t->fontSize > smallest && !t->Fits()) --t->fontSize;
}

void UITextButton::SetDisable(bool value) {
  UICustomButton::SetDisable(value);
  if (Outline* o = outline.get()) o->effectColor = value ? disabledColor : defaultColor;
}

}  // namespace dd
