/*
 * Finds or adds the platform button on waking and routes its pointer events to the virtual
 * OnPress, OnRelease, OnEnter and OnExit, which subclasses can override. The base raises its own
 * down and up events after checking that the button is interactable.
 */
#include "ui/UICustomButton.h"

#include "platform/canvas/Button.h"
#include "platform/engine/GameObject.h"

namespace dd {

void UICustomButton::Awake() {
  // A button assigned beforehand is kept, even one on another object.
  if (!button) {
    Button* own = gameObject().GetComponent<Button>();
    button = own ? own : &gameObject().AddComponent<Button>();
  }
  Ref<UICustomButton> self(this);
  button->onPointerDown.Subscribe([self](const PointerEventData&) {
    if (auto* b = self.get()) b->OnPress();
  });
  button->onPointerUp.Subscribe([self](const PointerEventData&) {
    if (auto* b = self.get()) b->OnRelease();
  });
  button->onPointerEnter.Subscribe([self](const PointerEventData&) {
    if (auto* b = self.get()) b->OnEnter();
  });
  button->onPointerExit.Subscribe([self](const PointerEventData&) {
    if (auto* b = self.get()) b->OnExit();
  });
}

Event<>& UICustomButton::onClick() {
  Button* b = button.get();
  // Without a button the caller gets a placeholder event that nothing here raises. Handlers added
  // to it are not carried over to a button set later.
  return b ? b->onClick : noButton_;
}

bool UICustomButton::interactable() const {
  Button* b = button.get();
  return b && b->interactable();
}

void UICustomButton::OnPress() {
  if (interactable()) onButtonDown.Invoke(*this);
}

void UICustomButton::OnRelease() {
  if (interactable()) onButtonUp.Invoke(*this);
}

void UICustomButton::SetDisable(bool value) {
  if (Button* b = button.get()) b->SetInteractable(!value);
}

bool UICustomButton::disable() const { return !interactable(); }

bool UICustomButton::show() const { return gameObject().activeSelf(); }

void UICustomButton::SetShow(bool value) { gameObject().SetActive(value); }

}  // namespace dd
