#include "scene/TournamentController.h"

#include <string>

#include "audio_text/Localizator.h"
#include "online/MultiplayerRules.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "progression/DataFormat.h"
#include "progression/GameData.h"
#include "progression/TimeTool.h"
#include "progression/TournamentBracket.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "ui/UITournamentScreen.h"

namespace dd {

void TournamentController::Init(GameController& hub, std::function<void(bool)> answer) {
  hub_ = &hub;
  answer_ = std::move(answer);
  UITournamentScreen* screen = tournamentScreen.get();
  if (!screen) return;
  screen->onBackClicked.Subscribe([this] {
    if (answer_) answer_(false);
  });
  screen->onPlayClicked.Subscribe([this] {
    // A press that arrives while the countdown still runs (the screen was drawn just
    // before it ended, or a script pressed twice) starts nothing.
    if (!playable()) {
      Show();
      return;
    }
    if (answer_) answer_(true);
  });
}

int TournamentController::participants() const {
  return hub_ && hub_->gameSettings ? hub_->gameSettings->tournament.participants : 0;
}

int TournamentController::GetStage() {
  if (!hub_) return 0;
  return TournamentBracket(hub_->data().tournament, participants()).GetStage();
}

bool TournamentController::GenerateNextStage(bool success, int stage) {
  if (!hub_) return false;
  TournamentBracket bracket(hub_->data().tournament, participants());
  if (!bracket.Accepts(stage)) {
    engine().log().Warning("tournament: a second result for stage " + std::to_string(stage) + " is ignored");
    return false;
  }
  return bracket.GenerateNextStage(success, engine().random(), TimeTool::Now(engine().application().clock()));
}

bool TournamentController::playable() const {
  if (!hub_ || !hub_->gameSettings) return false;
  // A bracket still running is always playable; a decided one waits out the cooldown,
  // by the same rule as the bonus match.
  const GameData::Tournament& record = hub_->data().tournament;
  return !record.completed() || MultiplayerRules::CooldownOver(engine().application().clock(), record.date,
                                                               hub_->gameSettings->tournament.cooldown);
}

void TournamentController::Show() {
  UITournamentScreen* screen = tournamentScreen.get();
  if (!screen || !hub_ || !hub_->gameSettings) return;
  GameData::Tournament& record = hub_->data().tournament;
  screen->DrawBracket(TournamentBracket(record, participants()));
  Engine& e = engine();
  if (!playable()) {
    const TimeSpan elapsed = TimeTool::GetTimeSpan(e.application().clock(), record.date);
    const TextLookup text = [&e](const std::string& tag) { return Localizator::GetTextByTag(e, tag); };
    const std::string left = TimeTool::GetTime(text, Localizator::GetTextByTag(e, "TimeFormat"), elapsed,
                                               hub_->gameSettings->tournament.cooldown);
    screen->Show(true, DataFormat::Fill(Localizator::GetTextByTag(e, "NextTournamentDelay"), {left}));
    return;
  }
  // A decided bracket whose cooldown is over offers a new tournament (still drawn
  // until play clears it).
  const size_t next = record.completed() ? 0 : record.stages.size();
  const std::string tag = "TournamentStage" + std::to_string(next);
  screen->Show(false, Localizator::GetTextByTag(e, tag));
}

}  // namespace dd
