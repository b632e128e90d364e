#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "match/MatchController.h"
#include "match/MatchObserver.h"
#include "online/MultiplayerSearch.h"
#include "online/OnlineMatchContext.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "scene/MultiplayerDesign.h"
#include "shell/InvitationTarget.h"
#include "shell/MenuMode.h"
#include "ui/UIMultiplayerScreen.h"

namespace dd {

class BotController;
class BoosterController;
class ElementsController;
class FakeMatchController;
class GameController;
class ManualController;
class MatchScoreboard;
class MenuAnimation;
class MultiMatchController;
class NetworkingController;
class OnlineRoundDriver;
class Player;
class Playground;
class TournamentController;
class Transform;
class TurnBasedMatchController;
class UIBonusScreen;
class UIGameScreen;
class UIMessageDialog;
class UIMoneyMatchScreen;
class UIOpponentPanel;
class UIProcessingScreen;
class UIResultScreen;
class UIUnlockDialog;
class UIWaitingScreen;
struct LocalMatchParts;
struct TableRig;
class RoundDriver;
class UIPauseScreen;

// The online mode: the multiplayer menu and its screens, the search for an opponent
// for each kind of match, the bot that poses as one when nobody is found in time, the
// money match's stake, the match on the driver its level calls for, and the result:
// the prize, the experience and rank, the leaderboard score, and the way back to the
// screen the match was started from.
//
// Money is never lost or made twice: a search counts only its own answers, a match
// starts once per search and takes its stake once, it ends in one result, and the
// game data is saved right after the stake and right after the result.
class MultiplayerController : public Component, public MenuMode, public MatchObserver, public InvitationTarget {
 public:
  // One kind of thing this mode prints in machine mode.
  std::ostream* lines = nullptr;
  // Headless: the bot plays the local side.
  bool autopilot = false;
  // Called before a search while the engine has no room service yet.
  std::function<void(Engine&)> installRoomService;

  Ref<UIMultiplayerScreen> multiplayerScreen;
  Ref<UIMoneyMatchScreen> moneyMatchScreen;
  Ref<UIBonusScreen> bonusScreen;
  Ref<UIWaitingScreen> waitingScreen;
  Ref<UIOpponentPanel> opponentPanel;
  Ref<UIGameScreen> gameScreen;
  Ref<UIResultScreen> resultScreen;
  Ref<UIUnlockDialog> unlockDialog;
  Ref<UIMessageDialog> messageDialog;
  Ref<UIProcessingScreen> processingScreen;
  Ref<NetworkingController> networking;
  Ref<MultiMatchController> matchController;
  Ref<TurnBasedMatchController> turnBasedMatchController;
  Ref<FakeMatchController> fakeMatchController;
  Ref<BoosterController> boosterController;
  Ref<TournamentController> tournamentController;
  MenuAnimation* menuAnimation = nullptr;
  ElementsController* router = nullptr;
  MultiplayerDesign design;

  // Adds the mode, its screens, its connection and its drivers to the game scene.
  // The match screens (game, pause, result) are the ones the local modes share.
  static MultiplayerController& Build(Engine& engine, GameController& hub, const TableRig& table, Transform& uiRoot,
                                      const LocalMatchParts& parts, MultiplayerDesign design,
                                      const std::string& version);

  void Init(GameController& hub) override;
  void Show(std::function<void()> callback) override;
  // A friend's room from an invitation text (a link, or typed in).
  void Show(const std::string& room, std::function<void()> callback);
  bool inGame() const override { return inGame_; }
  // A friend's room from a link: the multiplayer screen's way back leads to the menu.
  bool JoinInvitedRoom(const std::string& invitation) override;

  // Builds and starts a match on layout `level`; false (and nothing taken) when the
  // level is not an online level or the money does not cover the bet.
  bool StartMatch(int level, int bet, bool fake);
  void OnBoosterUsed(int kind);
  int GetRank() const;

  MatchType matchType() const { return matchType_; }
  int playerId() const { return playerId_; }
  const MultiplayerSearch& search() const { return search_; }

  void StartTurn(Player& player) override;
  void FinishTurn(Checker& checker) override;
  void RoundComplete(const Match::Round& round) override;
  void MatchComplete(const Match& match) override;
  void MatchAbort(const Match& match) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  struct SearchPlan;

  void SubscribeScreens();
  // The panel as the online menus show it: every counter, the rank of the experience now.
  void ShowMenuPanel();
  void ShowMultiplayerScreen();
  // The stored online results as the multiplayer screen lists them.
  std::vector<UIMultiplayerScreen::HistoryEntry> History() const;
  void ShowMoneyMatchScreen();
  void StepRoom(int offset);
  void OnMoneyMatch();
  void OnBonusMatchClicked();
  void OnBonusPlay();
  void OnTournamentAnswer(bool play);
  void OnInvite();
  void BeginSearch(const SearchPlan& plan);
  void OnRoomReady(uint32_t token, const std::string& invitation);
  void NoteFilledRoom();
  void OnMatchReady(uint32_t token, int level);
  void OnSearchFailed(uint32_t token);
  void OnSearchTimedOut();
  void CancelSearch();
  void ShowFailure(const char* messageTag, std::function<void()> after);
  void ReturnTo(MatchType type);

  bool ValidLevel(int level) const;
  MatchController::Config MatchConfig(int level) const;
  void PrepareSides(bool fake);
  void StartFake(const MatchController::Config& config);
  void StartOnline(const MatchController::Config& config, bool streamed);
  // 0 : 0 to the wins that take the match on `driver`, in the two sides' colours.
  void BeginScore(const RoundDriver* driver);
  void TakeStake(int bet);
  void OnMatchComplete(MatchController::State state, const Match& match);
  void ShowMatchResult(const OnlineMatchContext& context, bool won, int rank0, int startExperience);
  void ShowScreen();
  void ClearSides();
  void Save();
  void Line(const std::string& event, const std::string& fields = "");

  GameController* hub_ = nullptr;
  Ref<UIPauseScreen> pauseScreen_;
  // The score chip of the match screen, as the local matches show it.
  Ref<MatchScoreboard> scoreboard_;
  // Kept from Build for Awake.
  Transform* uiRoot_ = nullptr;
  const LocalMatchParts* parts_ = nullptr;
  Playground* playground_ = nullptr;
  std::string version_;
  int participants_ = 8;
  std::function<void()> callback_;
  MultiplayerSearch search_;
  // What the running search will play, fixed when it began.
  OnlineMatchContext planned_;
  // The running search joins a friend's room (its failure says the room is gone).
  bool joining_ = false;
  MatchType matchType_ = MatchType::Money;
  int playerId_ = 0;
  bool inGame_ = false;
  int opponentRank_ = 0;
  int opponentSkin_ = 0;
  std::vector<std::shared_ptr<Player>> players_;
  Ref<ManualController> human_;
  Ref<BotController> localBot_;
  Ref<BotController> fakeBot_;
};

}  // namespace dd
