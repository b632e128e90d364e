#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "scene/LocalMatchParts.h"
#include "shell/MenuMode.h"

namespace dd {

class BotController;
class GameController;
class ManualController;
class MenuAnimation;
class Player;

// `discduel --play bot`: a person against the computer at once, match after match,
// without the menu (given to the hub as the custom game, so the menu's button still
// leads somewhere and each match then ends back in the menu). Fills the match
// configuration, hands the two sides to the local driver and shows the in-match screens
// and the result.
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
  // The screens, the driver and the scoreboard; in: the UI root, router and colours.
  LocalMatchParts parts;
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
