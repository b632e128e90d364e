#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/MatchObserver.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "scene/OnlineMatchParts.h"

namespace dd {

class ElementsController;
class GameController;
class ManualController;
class MenuAnimation;
class OnlineRoundDriver;
class NetworkingController;
class Player;
class UIGameScreen;
class UIOpponentPanel;
class UIResultScreen;
class UIWaitingScreen;
struct TableRig;

// `discduel --play online --host | --join TEXT` in the window: a person plays one
// online match (streamed or replaying turns, as the level says) against whoever joins the private room (a friend's
// window, or a headless game with the bot). The host waits on the waiting screen with the invitation; both see the
// countdown, the match with the opponent's panel, and the result, after which the game quits. Until the multiplayer
// flow exists this is the way to play a person online.
class OnlineMatchMode : public Component, public MatchObserver {
 public:
  struct Options {
    std::optional<std::string> join;  // none: host a room
    int level = 0;                    // the host's level
    std::string version;              // the match version the service pairs by
  };

  // The mode plays on the screens `screens` lends (the flow's) or, with none, on
  // screens of its own, made when it wakes.
  static OnlineMatchMode& Build(Engine& engine, GameController& hub, const TableRig& table, Options options,
                                OnlineMatchParts::Lender screens = {});

  // Machine-readable lines (room_ready, match_ready, turn_start, match_end) go here when
  // set, so whoever drives the window knows when the person's turn has come.
  std::ostream* lines = nullptr;

  // None until an opponent is in the room and the level chose the driver.
  OnlineRoundDriver* driver() const { return driver_.get(); }
  UIWaitingScreen* waitingScreen() const { return parts_.waitingScreen.get(); }
  UIOpponentPanel* opponentPanel() const { return parts_.opponentPanel.get(); }
  UIResultScreen* resultScreen() const { return parts_.resultScreen.get(); }
  int side() const { return side_; }

  // MatchObserver: what the online match shows the person beside the driver.
  void StartTurn(Player& player) override;
  void FinishTurn(Checker& checker) override;
  void RoundComplete(const Match::Round&) override {}
  void MatchComplete(const Match&) override {}
  void MatchAbort(const Match&) override {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void BuildScreens();
  void Search();
  void OnRoomReady(const std::string& invitation);
  void OnMatchReady(int level);
  void OnSearchFailed();
  void OnMatchComplete(bool aborted, int winner);
  void Line(const std::string& event, const std::string& fields = "");

  Options options_;
  OnlineMatchParts parts_;
  OnlineMatchParts::Lender lender_;  // the flow's screens; none: its own
  GameController* hub_ = nullptr;
  MenuAnimation* menuAnimation_ = nullptr;
  ElementsController* router_ = nullptr;
  Ref<NetworkingController> networking_;
  Ref<OnlineRoundDriver> driver_;
  Ref<ManualController> human_;
  std::vector<std::shared_ptr<Player>> players_;
  int side_ = 0;
  bool playing_ = false;
};

}  // namespace dd
