/*
 * Shows or hides a view through its background object; without one it counts as hidden.
 */
#include "ui/UIView.h"

#include "platform/engine/GameObject.h"

namespace dd {

void UIView::SetVisible(bool value) {
  if (GameObject* go = background.get()) go->SetActive(value);
}

bool UIView::visible() const {
  GameObject* go = background.get();
  return go && go->activeSelf();
}

}  // namespace dd
