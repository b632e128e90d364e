#pragma once
#include "platform/engine/Event.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class UICustomButton;

// What the online menus share: a header, a back button that the back key answers
// like it (except while the screen animates in or out), and their texts set once
// they start. Each menu adds its own buttons and events.
class UIOnlineMenuScreen : public UICanvasController {
 public:
  Event<> onBackClicked;

  UIDynamicLabel header;
  Ref<UICustomButton> backButton;

  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { onBackClicked.Invoke(); }

 protected:
  // Connects the back button and sets the texts: call it after connecting the rest.
  void Start() override;
};

}  // namespace dd
