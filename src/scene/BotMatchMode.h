#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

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
class UIGameScreen;
class UIPauseScreen;
class UIResultScreen;

// `discduel --play bot`: a person against the computer, standing in for the menus and
// the custom game until they exist. Fills the match configuration from the command
// line, hands the two sides to the local driver, shows the in-match screens and the
// result, and starts a new match after each one.
class BotMatchMode : public Component {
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

  BotMatchMode();
  void StartMatch();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void WireTouches();
  void ShowSoundTabs();
  void OnMatchComplete(int state, int winner);
  void ClearSides();

  std::vector<std::shared_ptr<Player>> players_;
  Ref<ManualController> human_;
  Ref<BotController> bot_;
};

}  // namespace dd
