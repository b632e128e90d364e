#include "match/RoundDriver.h"

#include <algorithm>

#include "match/Timer.h"
#include "platform/engine/Engine.h"
#include "shell/Game.h"
#include "table/Checker.h"
#include "table/Playground.h"
#include "ui/UIGameScreen.h"

namespace dd {

RoundDriver::RoundDriver(std::string name, Choices choices) : name_(std::move(name)), choices_(choices) {
  // Every delayed step asks again whether its match still runs: a step scheduled for a
  // match that ended (or was replaced) in the meantime does nothing.
  RegisterMethod("NextRound", [this] { NextRound(); });
  RegisterMethod("CompleteMatch", [this] { CompleteMatch(); });
  RegisterMethod("OnTurnComplete", [this] {
    if (!finished_) OnTurnComplete();
  });
}

void RoundDriver::BeginMatch(const Config& config, Ref<Playground> playground, Callback callback, Players players,
                             MatchObserver* observer, bool restartable) {
  // A match still running on this driver stops here: its sides first (one in the
  // middle of its turn would go on aiming), then its delayed calls and its table.
  EndRunningMatch(players);
  CloseMenu();
  CancelInvoke();
  CleanTable();
  MatchController::Init(playground, std::move(callback), observer);
  config_ = config;
  players_ = std::move(players);
  restartable_ = restartable;
  soundManager_ = SoundManager::Find(engine());
  ++matchSerial_;
  finished_ = false;
  rest_.Stop();
  completed_ = false;
  NewMatch();
}

bool RoundDriver::AcceptMatch() {
  if (players_.size() != Match::sides || !players_[0] || !players_[1]) {
    Refuse("a match needs two sides");
    return false;
  }
  if (!playground()) {
    Refuse("no table");
    return false;
  }
  // A round without checkers could never be decided.
  if (config_.checkers < 1) {
    Refuse("no checkers (" + std::to_string(config_.checkers) + " a side)");
    return false;
  }
  for (auto& player : players_) player->Init(*this);
  return true;
}

void RoundDriver::EndRunningMatch(const Players& next) {
  if (finished_ || !match()) return;
  for (const auto& side : players_) {
    if (!side) continue;
    if (std::find(next.begin(), next.end(), side) == next.end())
      side->MatchAborted();
    else if (turnOpen() && turnSide() == side->id)
      side->FinishTurn();  // it plays on in the new match: only its turn is taken away
  }
  MatchAbort(*match());
}

void RoundDriver::SetMenuShown(bool shown) {
  if (UIGameScreen* screen = gameScreen.get()) screen->SetShowMenuButton(shown);
}

void RoundDriver::PlaySound(SoundManager::Sound sound) {
  if (SoundManager* manager = soundManager_.get()) manager->PlaySound(sound);
}

bool RoundDriver::decided() const { return match() && match()->completed; }

void RoundDriver::LogLine(const std::string& line, bool error) const {
  if (error)
    engine().log().Error(name_ + ": " + line);
  else
    engine().log().Warning(name_ + ": " + line);
}

void RoundDriver::Refuse(const std::string& why, bool sidesKnow) {
  LogLine("cannot play the match: " + why, true);
  if (sidesKnow)
    Abort(State::Aborted);
  else
    FinishMatch(State::Aborted);
}

void RoundDriver::StartRound(int firstPlayer) {
  Playground* board = playground().get();
  if (!board) return Refuse("no table", true);
  const int serial = ++roundSerial_;
  Ref<RoundDriver> self(this);
  RoundTable::Plan plan;
  plan.type = config_.type;
  plan.checkers = config_.checkers;
  plan.elements = choices_.elements;
  plan.removal = [self, serial](Checker& removed) {
    if (RoundDriver* driver = self.get()) driver->OnCheckerLeft(removed, serial == driver->roundSerial_);
  };
  plan.onElement = [this](PlaygroundElement& element) { OnLayoutElement(element); };
  plan.warn = [this](const std::string& line) { LogLine(line, false); };
  if (std::string problem = table_.LayOut(engine(), *board, plan, players_, firstPlayer, *match()); !problem.empty())
    return Refuse(problem, true);
  OnRoundLaidOut();
  completed_ = false;
  match()->StartRound(firstPlayer);
  NextTurn();
}

void RoundDriver::NewTurn() {
  ++turnSerial_;
  turnDecided_ = false;
}

void RoundDriver::ArmTurn(int side) {
  Player& player = *players_[static_cast<size_t>(side)];
  NewTurn();
  const int serial = turnSerial_;
  if (Timer* t = timer.get()) {
    Ref<RoundDriver> self(this);
    t->Init(config_.timeLimit, [self, serial] {
      if (RoundDriver* driver = self.get()) driver->OnTimeout(serial);
    });
  }
  player.StartTurn(OpenTurn(side), config_.timeLimit);
  StartTurn(player);
}

void RoundDriver::OnTimeout(int serial) {
  // Only the turn that armed the timer may lose it, and only while it waits for a shot.
  if (serial != turnSerial_ || finished_ || completed_ || rest_.inAction() || !turnOpen()) return;
  CloseTurn();
  OnTurnTimedOut();
}

void RoundDriver::OnTurnTimedOut() {
  Match::Round& round = *match()->round();
  players_[static_cast<size_t>(round.player)]->FinishTurn();
  if (!ClaimDecision()) return;
  Apply({TurnJudge::Outcome::Kind::NextTurn, Match::Opponent(round.player)});
}

void RoundDriver::OnShot(int side, int checkerId, Vector3 shot) { Strike(side, checkerId, shot); }

Checker* RoundDriver::Strike(int side, int checkerId, Vector3 shot, const std::function<void(Checker&)>& beforeHit) {
  if (Timer* t = timer.get()) t->Release();
  Checker* checker = GetChecker(side, checkerId);
  if (!checker) return nullptr;  // the gate asked IsCheckerInPlay first
  PlaySound(SoundManager::Sound::Hit);
  if (beforeHit) beforeHit(*checker);
  checker->Hit(shot * config_.force.Evaluate(shot.magnitude()));
  rest_.updateDelay = updateDelay;
  rest_.shotCap = shotCap;
  rest_.Begin();
  FinishTurn(*checker);
  return checker;
}

bool RoundDriver::IsCheckerInPlay(int side, int checkerId) const {
  if (finished_ || completed_ || rest_.inAction()) return false;
  const Checker* checker = GetChecker(side, checkerId);
  return checker && checker->inGame();
}

void RoundDriver::Update() {
  const float dt = engine().time().deltaTime;
  if (!(dt > 0.0f)) return;  // paused
  SampleRest(dt);
  table_.RefreshElements(dt);
}

void RoundDriver::SampleRest(float dt) {
  const RestWatch::Result result = rest_.Step(dt, [this] { return table_.AnyMoving(choices_.counting); });
  if (result == RestWatch::Result::Waiting) return;
  if (result == RestWatch::Result::Capped) {
    // A shot that never settles (a disc trapped against a moving element) would hold
    // the match, and online the other device, for ever: the table stops where it is.
    LogLine("the shot was still moving after " + std::to_string(rest_.elapsed()) + " s; every piece is put to rest",
            false);
    table_.RestAll();
  } else {
    // Below the rest speed is at rest: the pieces in play sleep now rather than after
    // the physics' own wait, so the seconds of thinking and delay between turns step
    // a world with nothing awake in it. A piece that left keeps its fall.
    table_.RestInPlay();
  }
  OnRested();
}

void RoundDriver::OnRested() { OnTurnComplete(); }

void RoundDriver::OnTurnComplete() {
  if (finished_ || completed_ || !ClaimDecision()) return;
  Apply(JudgeTurn());
  TurnCompleted();
}

TurnJudge::Outcome RoundDriver::JudgeTurn() {
  const auto lost = table_.Sweep();
  return TurnJudge::Judge(match()->round()->player, lost, table_.counts());
}

bool RoundDriver::ClaimDecision() {
  if (turnDecided_) return false;
  turnDecided_ = true;
  return true;
}

void RoundDriver::Apply(const TurnJudge::Outcome& outcome) {
  if (outcome.decidesRound()) return DecideRound(outcome.side);
  match()->round()->player = outcome.side;
  NextTurn();
}

void RoundDriver::OnCheckerLeft(Checker& checker, bool thisRound) {
  if (thisRound && !finished_ && !rest_.inAction() && !completed_ && table_.Drop(checker)) {
    const int side = checker.type();
    const TurnJudge::Outcome outcome = TurnJudge::AfterRemoval(side, table_.count(side), match()->round()->player);
    if (outcome.decidesRound()) {
      turnDecided_ = true;
      DecideRound(outcome.side);
    }
  }
  CheckerRemoved(checker);
}

void RoundDriver::DecideRound(int winner) {
  completed_ = true;
  // A side in the middle of its turn (a checker pushed off by a moving element) must
  // neither shoot nor time out into the round delay.
  CloseTurn();
  if (Timer* t = timer.get()) t->Release();
  Match& m = *match();
  Match::Round& round = *m.round();
  round.Decide(winner);
  if (winner != Match::Round::draw) {
    round.checkers = table_.count(winner);
    if (m.IsWon(choices_.roundsToWin > 0 ? choices_.roundsToWin : config_.rounds)) {
      m.completed = true;
      CloseMenu();
      OnMatchDecided();
      for (auto& p : players_) p->MatchFinish();
      MatchComplete(m);
      Invoke("CompleteMatch", roundDelay);
      return;
    }
  }
  for (auto& p : players_) p->RoundFinish();
  RoundComplete(round);
  Invoke("NextRound", roundDelay);
}

void RoundDriver::OnMatchDecided() { SetMenuShown(false); }

void RoundDriver::NextRound() {
  if (finished_ || !match() || !match()->round() || decided()) return;
  CleanTable();
  StartRound(TurnJudge::NextRoundStarter(*match()->round()));
}

void RoundDriver::CompleteMatch() {
  if (matchFinished() || !decided()) return;
  FinishMatch(State::Completed);
}

void RoundDriver::Release() {
  CancelInvoke("NextRound");
  CancelInvoke("OnTurnComplete");
  finished_ = true;
  rest_.Stop();
  CloseTurn();
  if (Timer* t = timer.get()) t->Release();
  CloseMenu();
  SetMenuShown(false);
}

void RoundDriver::FinishMatch(State state) {
  if (matchFinished()) {
    LogLine("the match has already ended; a second end is ignored", false);
    return;
  }
  CancelInvoke();
  finished_ = true;
  rest_.Stop();
  CloseMenu();
  CleanTable();
  if (Timer* t = timer.get()) t->Release();
  MatchController::FinishMatch(state);
}

MatchController::Checkers RoundDriver::GetCheckers(int id) const { return table_.checkers(id); }

MatchController::Checkers RoundDriver::GetOpponentCheckers(int id) const {
  if (id < 0 || id >= Match::sides) return {};
  return table_.checkers(Match::Opponent(id));
}

Checker* RoundDriver::GetChecker(int player, int id) const { return table_.Find(player, id); }

void RoundDriver::OnMenuClicked() {
  // A driver with no match of its own (never started) has no menu to open: modes that
  // share one game screen each hear its menu button, and only the playing one answers.
  if (!match() || finished_ || menuOpen_ || decided()) return;
  menuOpen_ = true;
  if (choices_.pauses) Game::SetPause(engine(), true);
  onPauseMenu.Invoke(restartable_);
}

void RoundDriver::OnPauseCommand(PauseCommand command) {
  if (!menuOpen_) {
    LogLine("menu answer without a menu; ignored", false);
    return;
  }
  menuOpen_ = false;
  if (choices_.pauses) Game::SetPause(engine(), false);
  if (finished_) return;
  if (command == PauseCommand::Restart && !restartable_) {
    LogLine("this match cannot be restarted; resuming", false);
    command = PauseCommand::Resume;
  }
  if (command != PauseCommand::Resume && decided()) {
    LogLine("the match is decided; resuming", false);
    command = PauseCommand::Resume;
  }
  switch (command) {
    case PauseCommand::Resume:
      onResumed.Invoke();
      break;
    case PauseCommand::Restart:
      Abort(State::Restarted);
      break;
    case PauseCommand::Quit:
      OnQuit();
      break;
  }
}

void RoundDriver::CloseMenu() {
  if (!menuOpen_) return;
  menuOpen_ = false;
  if (choices_.pauses) Game::SetPause(engine(), false);
  onMenuClosed.Invoke();
}

void RoundDriver::OnQuit() { Abort(State::Aborted); }

void RoundDriver::Abort(State state) {
  for (auto& p : players_)
    if (p) p->MatchAborted();
  if (match()) MatchAbort(*match());
  FinishMatch(state);
}

void RoundDriver::OnPauseSound(int option) {
  if (SoundManager* sound = soundManager_.get()) sound->SetSoundOption(option);
}

}  // namespace dd
