#pragma once
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "shell/MenuMode.h"

namespace dd {

class AccountLinker;
class UIAccountScreen;
class UIMessageDialog;
class UIProcessingScreen;

// The player panel's avatar opens this in a build without the profile screen: the account screen's log-in and log-out
// views driving the AccountLinker, with the shared processing screen and message dialog around a log-in.
class AccountsMode : public Component, public MenuMode {
 public:
  AccountLinker* linker = nullptr;
  UIAccountScreen* screen = nullptr;
  Ref<UIProcessingScreen> processingScreen;
  Ref<UIMessageDialog> messageDialog;

  void Init(GameController& hub) override;
  void Show(std::function<void()> callback) override;
  bool inGame() const override { return false; }

 private:
  void ShowState();

  GameController* hub_ = nullptr;
};

}  // namespace dd
