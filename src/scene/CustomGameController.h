#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "scene/CustomGameDesign.h"
#include "scene/LocalMatchParts.h"
#include "shell/MenuMode.h"

namespace dd {

class GameController;
class Match;
class MenuAnimation;
class Player;
class PlayerController;
class Transform;
class UICustomGameScreen;
struct TableRig;

// A free match on one device: for each side the player picks who plays it (a person
// at the screen or the computer) and how many round wins decide it; the choices are
// kept in the game data. The match runs on the local driver with no turn time limit,
// the sides in the first two skins and the dice choosing who begins, always on the
// designer's layout; the result names the winning side and nothing is earned.
class CustomGameController : public Component, public MenuMode {
 public:
  GameController* hub = nullptr;
  MenuAnimation* menuAnimation = nullptr;
  Ref<UICustomGameScreen> customGameScreen;
  // The screens, the driver and the scoreboard; in: the UI root, router and colours.
  LocalMatchParts parts;
  CustomGameDesign design;
  int playgroundScheme = 0;
  // The kinds of side on offer, in the order the side buttons step through them: one
  // inactive sample of each, copied for a match.
  std::vector<Ref<PlayerController>> controllers;

  // Adds the custom game to the game scene; its screens and sides are made when it wakes.
  static CustomGameController& Build(Engine& engine, GameController& hub, const TableRig& table, Transform& uiRoot,
                                     const CustomGameDesign& design);

  void Init(GameController& hubController) override;
  void Show(std::function<void()> callback) override;
  bool inGame() const override { return inGame_; }

  // Side i's kind steps on to the next; a kind that may drive only one side moves the
  // other side off it when both would have it.
  void ChangePlayer(int side);
  // The index of the first kind that may drive both sides; 0 when there is none.
  int GetNotUniqueController() const;
  // The localised text of each number's decimal text taken as a tag, so a number
  // without a table entry shows as itself.
  std::vector<std::string> ArrayToStrings(const std::vector<int32_t>& numbers) const;
  std::vector<std::string> LocalizeArray(const std::vector<std::string>& tags) const;
  void StartMatch();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void MakeSideKinds();
  // Stored choices that name no entry of today's lists go back to the defaults.
  void RepairChoices();
  void UpdateTexts();
  void OnMatchComplete(int state, const Match& match);
  void ClearSides();
  void FinishGame();

  std::vector<std::shared_ptr<Player>> players_;
  std::vector<Ref<PlayerController>> sides_;
  std::function<void()> callback_;
  bool inGame_ = false;
};

}  // namespace dd
