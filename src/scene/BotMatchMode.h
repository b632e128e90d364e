#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "shell/MenuMode.h"

namespace dd {

class BotController;
class DiceController;
class ElementsController;
class GameController;
class Input;
class ManualController;
class MatchScoreboard;
class MenuAnimation;
class Player;
class SingleMatchController;
class Transform;
class UIGameScreen;
class UIPauseScreen;
class UIResultScreen;

// A person against the computer, standing in for the custom game until it exists: the
// menu's custom-game button opens it and each match ends back in the menu. Started by
// `discduel --play bot` it begins at once and plays match after match instead. Fills
// the match configuration, hands the two sides to the local driver and shows the
// in-match screens and the result.
class BotMatchMode : public Component, public MenuMode {
 public:
  struct Choice {
    int layout = 0;
    int rounds = 3;
    int checkers = 8;
    float timeLimit = 20.0f;
  };

  Choice choice;
  GameController* hub = nullptr;
  MenuAnimation* menuAnimation = nullptr;
  ElementsController* router = nullptr;
  SingleMatchController* driver = nullptr;
  UIGameScreen* gameScreen = nullptr;
  UIPauseScreen* pauseScreen = nullptr;
  UIResultScreen* resultScreen = nullptr;
  MatchScoreboard* scoreboard = nullptr;  // the driver's observer: the score on the screens
  std::vector<Color> skinColors;  // the checkers' colours by skin, for the dice
  // Where its screens are built: the scene's screen stack, shared with the menus.
  Transform* uiRoot = nullptr;
  // `--play bot`: no menu to come back to.
  bool startAtOnce = false;

  BotMatchMode();
  void StartMatch();

  // Keeps the hub and follows its language changes with the match's screens.
  void Init(GameController& hubController) override;
  void Show(std::function<void()> callback) override;
  bool inGame() const override { return inGame_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void WireTouches();
  void ShowSoundTabs();
  void OnMatchComplete(int state, int winner);
  void ClearSides();
  void FinishGame();

  std::vector<std::shared_ptr<Player>> players_;
  Ref<ManualController> human_;
  Ref<BotController> bot_;
  std::function<void()> callback_;
  bool inGame_ = false;
};

}  // namespace dd
