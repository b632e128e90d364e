/*
 * Resets the background's scale and fits the new text before the optional animation starts and the
 * message becomes visible.
 */
#include "ui/UIDynamicMessageView.h"

#include "platform/engine/GameObject.h"
#include "ui/UIAnimation.h"

namespace dd {

void UIDynamicMessageView::Show(std::string text) {
  if (GameObject* go = background.get()) go->transform().SetLocalScale({1, 1, 1});
  SetText(std::move(text));
  if (UIAnimation* a = animation.get()) a->Play();
  SetVisible(true);
}

}  // namespace dd
