#pragma once
#include <functional>
#include <string>

#include "ui/UIDynamicLabel.h"
#include "ui/UIModalDialog.h"
#include "ui/UIView.h"

namespace dd {

class Text;
class UICanvasController;
class UICustomButton;

// The tutorial's overlay over the game screen: either a one-line message bar, which
// leaves the table to the player's finger, or an information dialog with one button,
// which dims the table and takes every press.
class UITutorialScreen : public UIModalDialog {
 public:
  class UIInfoDialog : public UIView {
   public:
    UIDynamicLabel header;
    Ref<UICustomButton> doneButton;
    Ref<Text> content;

   private:
    friend class UITutorialScreen;
    std::function<void()> callback;
  };

  UIInfoDialog infoDialog;
  UIDynamicLabel messageBar;  // a pill that fits its text
  Ref<GameObject> backdrop;   // the dim layer under the dialog

  void ShowDialog(UICanvasController& controller, const std::string& title, const std::string& message,
                  const std::string& button, std::function<void()> callback);
  void ShowMessage(UICanvasController& controller, const std::string& message);
  void HideMessage();

 protected:
  void Start() override;
};

}  // namespace dd
