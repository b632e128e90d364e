#include "ui/UITextButton.h"

#include <algorithm>

#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"

namespace dd {

void UITextButton::SetParams(const std::string& text) {
  Text* t = label.get();
  if (!t) return;
  if (designedFontSize_ == 0) designedFontSize_ = t->fontSize;
  t->SetText(text);
  t->fontSize = designedFontSize_;
  int smallest = std::max(1, int(float(designedFontSize_) * minFontScale));
  // A one-word label must not break inside the word: shrink until the word fits the
  // width too (a label of several words may wrap between them).
  bool oneWord = text.find(' ') == std::string::npos;
  auto fits = [&] { return t->Fits() && (!oneWord || t->preferredWidth() <= t->rectTransform().rect().width); };
  while (t->fontSize > smallest && !fits()) --t->fontSize;
}

void UITextButton::SetDisable(bool value) {
  UICustomButton::SetDisable(value);
  if (Outline* o = outline.get()) o->effectColor = value ? disabledColor : defaultColor;
  if (Text* t = label.get(); t && labelColors) t->color = value ? labelColors->disabled : labelColors->normal;
}

}  // namespace dd
