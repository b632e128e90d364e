#include "ui/UIDynamicLabel.h"

#include "platform/canvas/Text.h"

namespace dd {

void UIDynamicLabel::SetText(std::string text) {
  Text* t = label.get();
  if (!t) return;
  t->SetText(std::move(text));
  SetSize({t->preferredWidth(), t->preferredHeight()});
}

}  // namespace dd
