/*
 * Turns pointer events and the interactable and selected flags into one visual state, and raises
 * the button's events. The press, release, enter and exit handlers update their flags, call
 * ApplyState and then invoke their event, so listeners run after the state has been applied. The
 * state itself is not stored: ApplyState derives it afresh through currentState.
 */
#include "platform/canvas/Button.h"

#include "platform/canvas/Image.h"
#include "platform/engine/GameObject.h"

namespace dd {

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

Graphic* Button::graphic() const {
  return targetGraphic ? targetGraphic.get() : gameObject().GetComponent<Graphic>();
}

// The pointer flags are left alone, so a button enabled again under a resting pointer shows
// Highlighted at once.
void Button::SetInteractable(bool value) {
  interactable_ = value;
  ApplyState();
}

void Button::SetSelected(bool value) {
  selected_ = value;
  ApplyState();
}

// The first match wins: Disabled hides everything else, and a held press that slides off the
// button falls back to Selected or Normal until the pointer returns.
Button::SelectionState Button::currentState() const {
  if (!interactable_) return SelectionState::Disabled;
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  if (selected_) return SelectionState::Selected;
  return SelectionState::Normal;
}

void Button::ApplyState() {
  Graphic* g = graphic();
  if (!g) return;
  SelectionState state = currentState();
  if (transition == Transition::ColorTint) {
    Color c = state == SelectionState::Disabled      ? colors.disabledColor
              : state == SelectionState::Pressed     ? colors.pressedColor
              : state == SelectionState::Highlighted ? colors.highlightedColor
              : state == SelectionState::Selected    ? colors.selectedColor
                                                     : colors.normalColor;
    float m = colors.colorMultiplier;
    g->tint = Color(c.r * m, c.g * m, c.b * m, c.a * m);
  } else if (transition == Transition::SpriteSwap) {
    // The sprite swap works on an Image; another kind of graphic is left as it is. The Normal
    // state clears the override with nullptr.
    if (auto* image = dynamic_cast<Image*>(g)) {
      image->overrideSprite = state == SelectionState::Disabled      ? spriteState.disabledSprite
                              : state == SelectionState::Pressed     ? spriteState.pressedSprite
                              : state == SelectionState::Highlighted ? spriteState.highlightedSprite
                              : state == SelectionState::Selected    ? spriteState.selectedSprite
                                                                     : nullptr;
    }
  }
}

void Button::OnDisable() {
  // A button switched off mid-press comes back unpressed.
  pointerDown_ = pointerInside_ = false;
  ApplyState();
}

void Button::OnPointerDown(const PointerEventData& data) {
  pointerDown_ = true;
  // A press counts as inside even when no enter event came first.
  pointerInside_ = true;
  ApplyState();
  onPointerDown.Invoke(data);
}

void Button::OnPointerUp(const PointerEventData& data) {
  pointerDown_ = false;
  // A finger that lifts has left; the mouse stays over the button.
  if (data.pointerId != 0 || data.cancelled) pointerInside_ = false;
  ApplyState();
  onPointerUp.Invoke(data);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!interactable_ || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData& data) {
  pointerInside_ = true;
  ApplyState();
  onPointerEnter.Invoke(data);
}

void Button::OnPointerExit(const PointerEventData& data) {
  pointerInside_ = false;
  ApplyState();
  onPointerExit.Invoke(data);
}

}  // namespace dd
