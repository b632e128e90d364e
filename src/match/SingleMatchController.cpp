#include "match/SingleMatchController.h"

#include <algorithm>
#include <string>

#include "audio_text/SoundManager.h"
#include "match/Timer.h"
#include "platform/engine/Engine.h"
#include "shell/Game.h"
#include "table/Checker.h"
#include "table/Dice.h"
#include "table/Playground.h"
#include "table/PlaygroundElement.h"
#include "table/PlaygroundSyncElement.h"
#include "ui/UIGameScreen.h"

namespace dd {

int SingleMatchController::FirstSide(const std::vector<int>& results) {
  if (results.size() < 2) return 0;
  int best = 0;
  for (size_t i = 1; i < results.size(); ++i)
    if (results[i] > results[static_cast<size_t>(best)]) best = static_cast<int>(i);
  return best;
}

SingleMatchController::SingleMatchController() {
  RegisterMethod("NextRound", [this] { NextRound(); });
  RegisterMethod("CompleteMatch", [this] { CompleteMatch(); });
}

void SingleMatchController::Init(const Config& config, Ref<Playground> playground, Callback callback,
                                 Players players, MatchObserver* observer, int startPlayer, bool restartable) {
  // A match still running on this driver stops here: its sides first (one in the
  // middle of its turn would go on aiming), then its delayed calls and its table.
  EndRunningMatch(players);
  CancelInvoke();
  CleanTable();
  MatchController::Init(playground, std::move(callback), observer);
  config_ = config;
  players_ = std::move(players);
  restartable_ = restartable;
  soundManager_ = SoundManager::Find(engine());
  for (Checkers& list : checkers_) list.clear();
  ++matchSerial_;
  finished_ = false;
  inAction_ = false;
  completed_ = false;
  NewMatch();
  // The menu of a decided match was hidden; this one has not been decided yet.
  SetMenuShown(true);

  if (players_.size() != Match::sides || !players_[0] || !players_[1]) return Refuse("a match needs two sides");
  if (!playground) return Refuse("no table");
  // A round without checkers could never be decided.
  if (config_.checkers < 1) return Refuse("no checkers (" + std::to_string(config_.checkers) + " a side)");
  for (auto& player : players_) player->Init(*this);

  if (startPlayer >= 0) return StartMatch(startPlayer % Match::sides);
  if (DiceController* dice = diceController.get()) {
    // Each die shows the colour of the side it is thrown for.
    dice->looks = {players_[0]->skin, players_[1]->skin};
    Ref<SingleMatchController> self(this);
    const int serial = matchSerial_;
    const bool rolling = dice->Init(Match::sides, [self, serial](const std::vector<int>& results) {
      SingleMatchController* driver = self.get();
      if (!driver || driver->matchSerial_ != serial || driver->finished_) return;
      driver->StartMatch(FirstSide(results));
    });
    if (rolling) return;
  }
  // Without dice to decide, the first side is still drawn from the shared source, so a
  // seeded run repeats.
  engine().log().Warning(std::string("SingleMatchController: ") +
                         (diceController ? "the dice cannot be thrown" : "no dice") + "; the first side is drawn");
  StartMatch(engine().random().Range(0, Match::sides));
}

void SingleMatchController::EndRunningMatch(const Players& next) {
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

void SingleMatchController::SetMenuShown(bool shown) {
  if (UIGameScreen* screen = gameScreen.get()) screen->SetShowMenuButton(shown);
}

bool SingleMatchController::decided() const { return match() && match()->completed; }

void SingleMatchController::Refuse(const std::string& why, bool sidesKnow) {
  engine().log().Error("SingleMatchController: cannot play the match: " + why);
  if (sidesKnow)
    Abort(State::Aborted);
  else
    FinishMatch(State::Aborted);
}

void SingleMatchController::StartMatch(int startPlayer) { StartRound(startPlayer); }

void SingleMatchController::StartRound(int firstPlayer) {
  Playground* table = playground().get();
  const Template* item = table ? table->checker() : nullptr;
  if (!item) return Refuse("the table has no checker template", true);
  ++roundSerial_;
  playgroundElements_.clear();
  for (PlaygroundElement* element : table->InitScheme(config_.type)) {
    element->Init();
    if (auto* sync = dynamic_cast<PlaygroundSyncElement*>(element))
      playgroundElements_.push_back({Ref<Component>(dynamic_cast<Component*>(element)), sync});
  }
  for (int side = 0; side < Match::sides; ++side)
    if (!LayOutSide(side, firstPlayer, *item)) return Refuse("no checker could be laid out for side " + std::to_string(side), true);
  completed_ = false;
  match()->StartRound(firstPlayer);
  NextTurn();
}

bool SingleMatchController::LayOutSide(int side, int firstPlayer, const Template& item) {
  Playground& table = *playground().get();
  Player& player = *players_[static_cast<size_t>(side)];
  // A side starts a row further on for every round it has won (classic layouts).
  const int level = match()->Wins(side);
  const Quaternion rotation = table.GetCheckerRotation(side);
  player.StartRound(firstPlayer);
  Checkers& list = checkers_[static_cast<size_t>(side)];
  list.clear();
  Ref<SingleMatchController> self(this);
  const int serial = roundSerial_;
  // A hand-made layout has a fixed number of spots: surplus checkers would all land on
  // the table's centre.
  int count = config_.checkers;
  if (const int room = table.GetSpotCount(side); count > room) {
    engine().log().Warning("SingleMatchController: layout " + std::to_string(config_.type) + " has room for " +
                           std::to_string(room) + " checkers of side " + std::to_string(side) + ", not " +
                           std::to_string(count));
    count = room;
  }
  if (count < 1) return false;
  for (int k = 0; k < count; ++k) {
    Checker* checker = Checker::Instantiate(engine(), item, table.GetSpot(side, k, level), rotation);
    if (!checker) return false;
    checker->Init(k, side, player.skin, table, [self, serial](Checker& removed) {
      if (SingleMatchController* driver = self.get()) driver->OnCheckerRemoved(removed, serial);
    });
    list.push_back(checker);
    elements_.push_back(checker);
  }
  return true;
}

void SingleMatchController::NextTurn() {
  if (SoundManager* sound = soundManager_.get()) sound->PlaySound(SoundManager::Sound::NextTurn);
  const int side = match()->round()->player;
  Player& player = *players_[static_cast<size_t>(side)];
  const int serial = ++turnSerial_;
  if (Timer* t = timer.get()) {
    Ref<SingleMatchController> self(this);
    t->Init(config_.timeLimit, [self, serial] {
      if (SingleMatchController* driver = self.get()) driver->OnTimeout(serial);
    });
  }
  player.StartTurn(OpenTurn(side), config_.timeLimit);
  StartTurn(player);
}

void SingleMatchController::OnTimeout(int serial) {
  // Only the turn that armed the timer may lose it, and only while it waits for a shot.
  if (serial != turnSerial_ || finished_ || completed_ || inAction_ || !turnOpen()) return;
  CloseTurn();
  Match::Round& round = *match()->round();
  players_[static_cast<size_t>(round.player)]->FinishTurn();
  round.player = Match::Opponent(round.player);
  NextTurn();
}

void SingleMatchController::OnShot(int side, int checkerId, Vector3 shot) {
  if (Timer* t = timer.get()) t->Release();
  Checker* checker = GetChecker(side, checkerId);
  if (!checker) return;  // the gate asked IsCheckerInPlay first
  if (SoundManager* sound = soundManager_.get()) sound->PlaySound(SoundManager::Sound::Hit);
  checker->Hit(shot * config_.force.Evaluate(shot.magnitude()));
  actionTimer_ = 0.0f;
  inAction_ = true;
  FinishTurn(*checker);
}

bool SingleMatchController::IsCheckerInPlay(int side, int checkerId) const {
  if (finished_ || completed_ || inAction_) return false;
  const Checker* checker = GetChecker(side, checkerId);
  return checker && checker->inGame();
}

void SingleMatchController::Update() {
  const float dt = engine().time().deltaTime;
  if (!(dt > 0.0f)) return;  // paused
  if (inAction_) {
    actionTimer_ += dt;
    if (actionTimer_ >= updateDelay) {
      if (AnyMoving()) {
        actionTimer_ = 0.0f;
      } else {
        inAction_ = false;
        OnTurnComplete();
      }
    }
  }
  for (SyncElement& e : playgroundElements_)
    if (e.owner) e.element->Refresh(dt);
}

bool SingleMatchController::AnyMoving() const {
  for (const Checkers& list : checkers_)
    for (const Ref<Checker>& ref : list)
      if (Checker* c = ref.get(); c && c->inGame() && c->isMoving()) return true;
  return false;
}

void SingleMatchController::OnTurnComplete() {
  if (finished_) return;
  std::array<int, Match::sides> lost{};
  for (int side = 0; side < Match::sides; ++side) {
    Checkers& list = checkers_[static_cast<size_t>(side)];
    auto gone = std::stable_partition(list.begin(), list.end(), [](const Ref<Checker>& ref) {
      Checker* c = ref.get();
      return c && c->inGame();
    });
    for (auto it = gone; it != list.end(); ++it)
      if (Checker* c = it->get()) c->Release();
    lost[static_cast<size_t>(side)] = static_cast<int>(list.end() - gone);
    list.erase(gone, list.end());
  }
  Match::Round& round = *match()->round();
  const int cur = round.player;
  const int opp = Match::Opponent(cur);
  const bool curEmpty = checkers_[static_cast<size_t>(cur)].empty();
  const bool oppEmpty = checkers_[static_cast<size_t>(opp)].empty();
  if (curEmpty || oppEmpty) {
    DecideRound(curEmpty && oppEmpty ? Match::Round::draw : (curEmpty ? opp : cur));
  } else {
    // Another shot only for a clean knock-out: none of one's own lost, one of theirs.
    const bool again = lost[static_cast<size_t>(cur)] == 0 && lost[static_cast<size_t>(opp)] > 0;
    if (!again) round.player = opp;
    NextTurn();
  }
  TurnCompleted();
}

void SingleMatchController::OnCheckerRemoved(Checker& checker, int serial) {
  if (serial == roundSerial_ && !finished_ && !inAction_ && !completed_) {
    const int side = checker.type();
    if (side >= 0 && side < Match::sides) {
      Checkers& list = checkers_[static_cast<size_t>(side)];
      auto it = std::find_if(list.begin(), list.end(), [&](const Ref<Checker>& r) { return r.get() == &checker; });
      if (it != list.end()) {
        checker.Release();
        list.erase(it);
        if (list.empty()) DecideRound(Match::Opponent(side));
      }
    }
  }
  CheckerRemoved(checker);
}

void SingleMatchController::DecideRound(int winner) {
  completed_ = true;
  // A side in the middle of its turn (a checker pushed off by a moving element) must
  // neither shoot nor time out into the round delay.
  CloseTurn();
  if (Timer* t = timer.get()) t->Release();
  Match& m = *match();
  Match::Round& round = *m.round();
  round.Decide(winner);
  if (winner != Match::Round::draw) {
    round.checkers = static_cast<int>(checkers_[static_cast<size_t>(winner)].size());
    if (m.IsWon(config_.rounds)) {
      m.completed = true;
      // From here on the result stands: no menu, so no quit or restart turns it into
      // an abandoned match during the round delay.
      SetMenuShown(false);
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

void SingleMatchController::NextRound() {
  if (finished_) return;
  CleanTable();
  const Match::Round& last = *match()->round();
  const int first = last.winner() == Match::Round::draw ? Match::Opponent(last.start) : last.winner();
  StartRound(first);
}

void SingleMatchController::CompleteMatch() { FinishMatch(State::Completed); }

void SingleMatchController::FinishMatch(State state) {
  CancelInvoke();
  finished_ = true;
  inAction_ = false;
  CleanTable();
  if (Timer* t = timer.get()) t->Release();
  MatchController::FinishMatch(state);
}

void SingleMatchController::CleanTable() {
  for (Ref<Checker>& ref : elements_)
    if (Checker* c = ref.get()) {
      c->Release();
      c->Remove();
    }
  elements_.clear();
  for (Checkers& list : checkers_) list.clear();
  playgroundElements_.clear();
}

MatchController::Checkers SingleMatchController::GetCheckers(int id) const {
  if (id < 0 || id >= Match::sides) return {};
  return checkers_[static_cast<size_t>(id)];
}

MatchController::Checkers SingleMatchController::GetOpponentCheckers(int id) const {
  if (id < 0 || id >= Match::sides) return {};
  return checkers_[static_cast<size_t>(Match::Opponent(id))];
}

Checker* SingleMatchController::GetChecker(int player, int id) const {
  if (player < 0 || player >= Match::sides) return nullptr;
  for (const Ref<Checker>& ref : checkers_[static_cast<size_t>(player)])
    if (Checker* c = ref.get(); c && c->id == id) return c;
  return nullptr;
}

void SingleMatchController::OnMenuClicked() {
  if (finished_ || paused_ || decided()) return;
  paused_ = true;
  Game::SetPause(engine(), true);
  onPauseMenu.Invoke(restartable_);
}

void SingleMatchController::OnPauseCommand(PauseCommand command) {
  if (!paused_) {
    engine().log().Warning("SingleMatchController: pause menu answer without a pause menu; ignored");
    return;
  }
  paused_ = false;
  Game::SetPause(engine(), false);
  if (finished_) return;
  if (command == PauseCommand::Restart && !restartable_) {
    engine().log().Warning("SingleMatchController: this match cannot be restarted; resuming");
    command = PauseCommand::Resume;
  }
  if (command != PauseCommand::Resume && decided()) {
    engine().log().Warning("SingleMatchController: the match is decided; resuming");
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
      Abort(State::Aborted);
      break;
  }
}

void SingleMatchController::Abort(State state) {
  for (auto& p : players_) p->MatchAborted();
  MatchAbort(*match());
  FinishMatch(state);
}

void SingleMatchController::OnPauseSound(int option) {
  if (SoundManager* sound = soundManager_.get()) sound->SetSoundOption(option);
}

}  // namespace dd
