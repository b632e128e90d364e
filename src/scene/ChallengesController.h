#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/MatchObserver.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "progression/ChallengeConfig.h"
#include "scene/ChallengesDesign.h"
#include "shell/MenuMode.h"
#include "ui/UIChallengesScreen.h"

namespace dd {

class BoosterController;
class BotController;
class GameController;
class ManualController;
class MatchScoreboard;
class MenuAnimation;
class Player;
class SingleMatchController;
class TutorialController;
class UIConfirmDialog;
class UIGameScreen;
class UIResultScreen;
class UIUnlockDialog;

// The single-player campaign: a list of one-round matches against bots, each opened by
// the player's star total. A won challenge is graded by the checkers the player kept;
// the best grade per challenge is its stored result, and those results are the stars
// that open further challenges. Plays on the local driver with the match screens the
// scene shares between the local modes.
class ChallengesController : public Component,
                             public MenuMode,
                             public MatchObserver,
                             public UIChallengesScreen::DataProvider {
 public:
  static constexpr int PLAYER = 0;
  static constexpr int OPPONENT = 1;

  // What a graded match came to, as the result screen shows it.
  struct Result {
    int challenge = 0;
    int grade = 0;
    float progress = 0.0f;
    int stars = 0;              // stars this match added to the total
    std::vector<int> unlocked;  // challenges whose requirement the new stars reached
  };
  Event<const Result&> onChallengeResult;

  ChallengesDesign design;
  MenuAnimation* menuAnimation = nullptr;
  SingleMatchController* driver = nullptr;
  UIGameScreen* gameScreen = nullptr;
  UIResultScreen* resultScreen = nullptr;
  MatchScoreboard* scoreboard = nullptr;  // follows the match beside this controller
  BoosterController* boosterController = nullptr;
  Ref<UIChallengesScreen> challengesScreen;
  Ref<UIUnlockDialog> unlockDialog;
  Ref<UIConfirmDialog> tutorialDialog;  // asks whether to play the tutorial
  TutorialController* tutorialController = nullptr;
  std::vector<Color> skinColors;  // the checkers' colours by skin, for the score's discs

  void Init(GameController& hub) override;
  void Show(std::function<void()> callback) override;
  bool inGame() const override { return inGame_; }

  // The stars the stored results are worth.
  int GetAchievedPoint() const;
  // The challenge to focus after `value`: the next one when it is open and unplayed.
  int FindNextChallenge(int value) const;
  // The list's entry `index` was pressed: plays it when open, explains otherwise.
  void OnChallengeClicked(int index);
  void InitMatch();
  // The question over the list while the stored tutorial state is Nope.
  void OfferTutorial();
  const ChallengeConfig* selectedChallenge() const { return selected_ < 0 ? nullptr : Config(selected_); }

  void InitElement(int index, UIChallengesScreen::ChallangeView& view) override;
  int GetElementsCount() const override;

  void StartTurn(Player& player) override;
  void FinishTurn(Checker& checker) override;
  void RoundComplete(const Match::Round& round) override;
  void MatchComplete(const Match& match) override;
  void MatchAbort(const Match& match) override;

 protected:
  void Start() override;

 private:
  const ChallengeConfig* Config(int index) const;
  void ShowList(int focus);
  void OnMatchComplete(int state, const Match& match);
  Result Grade(const Match& match);
  // The analytics of new stars and of the challenges they opened.
  void ReportProgress(const Result& result);
  void ShowResult(const Result& result, int totalBefore);
  void OnBoosterUsed(int kind);
  void ClearSides();
  void BackToList(int focus);
  void OnTutorialAnswer(bool accepted);
  void OnTutorialEnd();

  GameController* hub_ = nullptr;
  std::function<void()> callback_;
  int selected_ = -1;
  bool inGame_ = false;
  std::vector<std::shared_ptr<Player>> players_;
  Ref<ManualController> human_;
  Ref<BotController> bot_;
};

}  // namespace dd
