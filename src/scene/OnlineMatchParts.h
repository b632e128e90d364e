#pragma once
#include <functional>

#include "platform/engine/Ref.h"

namespace dd {

class ElementsController;
class Engine;
struct LocalMatchParts;
class GameObject;
class MatchScoreboard;
class RoundDriver;
class UIGameScreen;
class UIOpponentPanel;
class UIPauseScreen;
class UIResultScreen;
class UIWaitingScreen;

// What a match presented as online needs around its driver, whoever the opponent is
// (a bot posing as one, or a person across the network): its own screens on their own
// root, the person's side template, and the in-match menu that never pauses.
struct OnlineMatchParts {
  Ref<UIGameScreen> gameScreen;
  Ref<UIPauseScreen> pauseScreen;
  Ref<UIWaitingScreen> waitingScreen;
  Ref<UIOpponentPanel> opponentPanel;
  Ref<UIResultScreen> resultScreen;
  // The screens are another mode's, touches and all: only the menu is this driver's.
  bool borrowed = false;

  // The multiplayer flow's screens: the local matches' game, pause and result screens
  // with the flow's waiting screen and opponent panel, so that a stand-in match looks
  // as the flow's does.
  static OnlineMatchParts Borrow(const LocalMatchParts& local, Ref<UIWaitingScreen> waiting,
                                 Ref<UIOpponentPanel> opponent);
  // Another mode's screens as they stand once it woke (they are built when it wakes).
  using Lender = std::function<OnlineMatchParts()>;

  // Call from the mode's Awake: the UI builders rely on each component waking as it
  // is added. `router` is the table's touch router.
  void Build(Engine& engine, ElementsController* router);
  // The waiting screen's Copy puts the invitation on the clipboard; once, by whoever
  // builds the screen.
  static void WireCopy(Engine& engine, UIWaitingScreen& waiting);
  // The touches (unless borrowed), the menu button and the pause menu (without
  // restart) of `driver`; from the mode's Start. Resuming or a closed menu shows the
  // game screen again.
  void Wire(Engine& engine, RoundDriver& driver, ElementsController* router);

  // The cue of a turn beginning: on the opponent's, its panel's turn ring and the
  // "OpponentsTurn" message for the time limit; on the player's own, the ring goes.
  // The game screen's menu button, the resume and the pause menu (sound tabs, no
  // restart) of one driver; a screen shared by several drivers is wired to each.
  static void WireMenu(Engine& engine, RoundDriver& driver, UIGameScreen& game, UIPauseScreen* pauseScreen);
  static void ShowTurn(Engine& engine, UIOpponentPanel* panel, UIGameScreen* game, bool opponents, float limit);
  // The local matches' score chip on `game`, kept by a scoreboard on `owner` that the
  // match's observer feeds. Only the score: an online match has its own turn and round
  // messages.
  static MatchScoreboard& AddScoreChip(GameObject& owner, UIGameScreen& game);
};

}  // namespace dd
