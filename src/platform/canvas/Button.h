#pragma once
#include "platform/canvas/PointerHandlers.h"
#include "platform/canvas/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/math/Color.h"

namespace dd {

class Graphic;

// A pressable graphic. The four pointer reactions (press, enter, release, exit) are
// raised whatever the interactable flag, so that owners can decide (a press sound
// only when interactable); a click is a press and a release over the same button and
// is raised only while the button is interactable. The target graphic shows the state
// by a colour tint or by a sprite per state.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
  struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
  };
  struct SpriteState {
    SpritePtr highlightedSprite;
    SpritePtr pressedSprite;
    SpritePtr selectedSprite;
    SpritePtr disabledSprite;
  };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  // None: the Image on the button's own object.
  Ref<Graphic> targetGraphic;

  Event<> onClick;
  Event<const PointerEventData&> onPointerDown;
  Event<const PointerEventData&> onPointerUp;
  Event<const PointerEventData&> onPointerEnter;
  Event<const PointerEventData&> onPointerExit;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  bool selected() const { return selected_; }
  void SetSelected(bool value);
  SelectionState currentState() const;
  // The state shown now; call after changing colours or sprites in code.
  void ApplyState();

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;
  void OnPointerEnter(const PointerEventData& data) override;
  void OnPointerExit(const PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnEnable() override { ApplyState(); }
  void OnDisable() override;

 private:
  Graphic* graphic() const;

  bool interactable_ = true;
  bool selected_ = false;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

}  // namespace dd
