#include "online/FakeMatchController.h"

#include <cmath>
#include <string>

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "table/BoosterController.h"
#include "table/SimpleDiceController.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UIWaitingScreen.h"

namespace dd {
namespace {

RoundDriver::Choices OnlineChoices() {
  RoundDriver::Choices c;
  c.pauses = false;   // a real opponent would play on: so does the pretended one
  c.roundsToWin = 1;  // one decisive round
  return c;
}

// A shot left moving this long is stopped where it is: long after any real shot
// settles, short enough that a trapped disc never holds the match.
constexpr float kShotCap = 30.0f;
// The countdown's steps, as the networked matches show it.
constexpr int kCountdownSteps = 4;

}  // namespace

FakeMatchController::FakeMatchController() : RoundDriver("FakeMatchController", OnlineChoices()) {
  shotCap = kShotCap;
  RegisterMethod("EndCountdown", [this] { EndCountdown(); });
  RegisterMethod("CapRoll", [this] { CapRoll(); });
}

std::string FakeMatchController::Localized(const char* tag) const { return Localizator::GetTextByTag(engine(), tag); }

void FakeMatchController::Init(int id, const Config& config, Ref<Playground> playground, Callback callback,
                               Players sides, MatchObserver* observer) {
  BeginMatch(config, playground, std::move(callback), std::move(sides), observer, false);
  started_ = false;
  // Until the die has spoken there is nothing to quit from.
  SetMenuShown(false);
  if (id != 0 && id != 1) return Refuse("side id " + std::to_string(id) + " is neither 0 nor 1");
  id_ = id;
  // A turn that cannot run out would leave the human waiting for a bot that never
  // shoots, or the bot for a human who left the device.
  if (!(config.timeLimit > 0.0f) || !std::isfinite(config.timeLimit))
    return Refuse("a turn time limit of " + std::to_string(config.timeLimit) + " s never runs out");
  if (!AcceptMatch()) return;

  HideOpponentTurn();
  const float delay = config.startDelay > 0.0f && std::isfinite(config.startDelay) ? config.startDelay : 0.0f;
  if (UIWaitingScreen* waiting = waitingScreen.get()) {
    // The countdown runs over the screen the search left up; a match started without
    // a search brings the screen up itself.
    if (!waiting->show()) waiting->Show();
    waiting->Show(Localized("MatchStarts"), delay, id_, kCountdownSteps);
  }
  Invoke("EndCountdown", delay);
}

void FakeMatchController::EndCountdown() {
  if (finished() || started_) return;
  if (UIWaitingScreen* waiting = waitingScreen.get()) waiting->Show();
  RollDie();
}

void FakeMatchController::RollDie() {
  SimpleDiceController* dice = diceController.get();
  if (!dice || !dice->prefab) {
    // Without a die the first side is still drawn from the shared source, so a seeded
    // run repeats.
    engine().log().Warning("FakeMatchController: no die to throw; the first side is drawn");
    return StartMatch(engine().random().Range(0, Match::sides));
  }
  Ref<FakeMatchController> self(this);
  const int serial = matchSerial();
  dice->Init([self, serial](int value) {
    FakeMatchController* driver = self.get();
    if (!driver || driver->matchSerial() != serial || driver->finished() || driver->started_) return;
    driver->StartMatch(value);
  });
  Invoke("CapRoll", rollCap);
}

void FakeMatchController::CapRoll() {
  if (finished() || started_) return;
  engine().log().Warning("FakeMatchController: the die was still rolling after " + std::to_string(rollCap) +
                         " s; the face lying up decides");
  SimpleDiceController* dice = diceController.get();
  // Complete reads the face lying up (0 when none does) and calls back as a settled
  // roll would.
  if (dice && dice->dice()) dice->Complete();
  if (!started_ && !finished()) StartMatch(0);
}

void FakeMatchController::StartMatch(int startPlayer) {
  CancelInvoke("CapRoll");
  started_ = true;
  // A die's face may carry any value: only 0 and 1 name a side.
  const int first = startPlayer == 1 ? 1 : 0;
  if (UIWaitingScreen* waiting = waitingScreen.get()) waiting->Close();
  SetMenuShown(true);
  if (UIGameScreen* screen = gameScreen.get()) {
    screen->UpdateLocalization();
    screen->Show(true);
  }
  StartRound(first);
}

void FakeMatchController::NextTurn() {
  PlaySound(SoundManager::Sound::NextTurn);
  const int side = match()->round()->player;
  if (BoosterController* boosters = boosterController.get()) boosters->SetActive(side != id_);
  if (side == id_) {
    // The opponent's message must not linger into the player's own turn; the player's
    // side shows its own when it is armed.
    HideOpponentTurn();
    if (UIGameScreen* screen = gameScreen.get())
      if (UIMessageView* message = screen->messageView.get()) message->Hide();
    return ArmTurn(side);
  }
  ArmTurn(side);
  if (UIGameScreen* screen = gameScreen.get())
    if (UIMessageView* message = screen->messageView.get())
      message->Show(Localized("OpponentsTurn"), config().timeLimit);
  if (UIOpponentPanel* panel = opponentPanel.get()) panel->timerView.Show(config().timeLimit);
}

void FakeMatchController::HideOpponentTurn() {
  if (UIOpponentPanel* panel = opponentPanel.get()) panel->timerView.Hide();
}

void FakeMatchController::OnShot(int side, int checkerId, Vector3 shot) {
  HideOpponentTurn();
  Checker* struck = Strike(side, checkerId, shot);
  if (BoosterController* boosters = boosterController.get(); boosters && struck) boosters->Check(*struck);
}

void FakeMatchController::OnTurnTimedOut() {
  HideOpponentTurn();
  if (!turnDecided()) onTurnEnded.Invoke();
  if (BoosterController* boosters = boosterController.get()) boosters->CloseTurn();
  RoundDriver::OnTurnTimedOut();
}

void FakeMatchController::OnTurnComplete() {
  if (finished() || roundCompleted() || turnDecided()) return;
  onTurnEnded.Invoke();
  if (BoosterController* boosters = boosterController.get()) boosters->CloseTurn();
  RoundDriver::OnTurnComplete();
  ReleaseBoostersAfterRound();
}

void FakeMatchController::OnCheckerLeft(Checker& checker, bool thisRound) {
  RoundDriver::OnCheckerLeft(checker, thisRound);
  ReleaseBoostersAfterRound();
}

void FakeMatchController::ReleaseBoostersAfterRound() {
  if (!roundCompleted()) return;
  HideOpponentTurn();
  if (BoosterController* boosters = boosterController.get()) boosters->Release();
}

void FakeMatchController::OnMatchDecided() {
  RoundDriver::OnMatchDecided();
  HideOpponentTurn();
  if (BoosterController* boosters = boosterController.get()) boosters->Release();
}

void FakeMatchController::OnQuit() {
  // Leaving an online match loses it: the bot's side takes the round.
  if (Match* m = match()) m->FinishRound(Match::Opponent(id_));
  RoundDriver::OnQuit();
}

void FakeMatchController::FinishMatch(State state) {
  if (matchFinished()) return RoundDriver::FinishMatch(state);  // refused there, with its log line
  HideOpponentTurn();
  if (BoosterController* boosters = boosterController.get()) boosters->Release();
  if (UIWaitingScreen* waiting = waitingScreen.get(); waiting && waiting->show()) waiting->Close();
  RoundDriver::FinishMatch(state);
}

}  // namespace dd
