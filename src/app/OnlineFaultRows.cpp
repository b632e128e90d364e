/*
 * Plays scripted faults into a headless online match. OnTurnStarted counts the turns and marks
 * what falls due; Update then carries it out through the driver's menu calls or the booster
 * controller. Quit and PressBooster clear their flag before anything else, so each is tried once
 * per mark. The peer that sends bad values is a separate component, which Init adds when the
 * options name a kind that parses.
 */
#include "app/OnlineFaultRows.h"

#include "match/RoundDriver.h"
#include "online/BoosterNetworkLink.h"
#include "online/NetworkingController.h"
#include "online/PeerMisbehaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "table/Booster.h"
#include "table/BoosterController.h"

namespace dd {

BoosterController& OnlineFaultRows::AddBoosters(Engine& engine, NetworkingController& networking) {
  auto& boosters = engine.CreateGameObject("Boosters").AddComponent<BoosterController>();
  boosters.boosters.emplace_back(&engine.CreateGameObject("Booster").AddComponent<Booster>());
  boosters.Init(true, BoosterNetworkLink::From(networking), [](int) {});
  return boosters;
}

void OnlineFaultRows::Init(const OnlineOptions& options, RoundDriver& driver, NetworkingController& networking,
                           BoosterController* boosters, int localSide, Line line) {
  options_ = options;
  driver_ = &driver;
  boosters_ = boosters;
  localSide_ = localSide;
  line_ = std::move(line);
  if (const auto kind = options.misbehave ? PeerMisbehaviour::Parse(*options.misbehave) : std::nullopt)
    gameObject().AddComponent<PeerMisbehaviour>().Init(*kind, networking, driver, localSide);
}

void OnlineFaultRows::OnTurnStarted(int) {
  ++turn_;
  turnStartedAt_ = engine().time().unscaledTime;
  // Acted on from the next frame: the turn's own start runs to its end first.
  quitDue_ = options_.quitAtTurn == turn_;
  boosterDue_ = options_.boosterAt && options_.boosterAt->turn == turn_;
}

void OnlineFaultRows::Update() {
  if (quitDue_) return Quit();
  // The delay is measured on unscaled time from the turn's start. If another turn begins first,
  // OnTurnStarted sets boosterDue_ to false and the press is dropped without a line.
  if (boosterDue_ && engine().time().unscaledTime - turnStartedAt_ >= options_.boosterAt->afterSeconds) PressBooster();
}

void OnlineFaultRows::Quit() {
  quitDue_ = false;
  RoundDriver* d = driver_.get();
  // With the driver gone or the match already over there is nothing to quit, and no line is
  // written.
  if (!d || d->finished()) return;
  line_("quit", ",\"turn\":" + std::to_string(turn_));
  d->OnMenuClicked();
  d->OnPauseCommand(RoundDriver::PauseCommand::Quit);
}

void OnlineFaultRows::PressBooster() {
  boosterDue_ = false;
  BoosterController* b = boosters_.get();
  // Refused in this side's own turn, after the turn's outcome, or once the struck piece
  // came to rest: the line says which way it went.
  const bool accepted = b && b->Press();
  line_("booster", ",\"turn\":" + std::to_string(turn_) + ",\"side\":" + std::to_string(localSide_) +
                       ",\"accepted\":" + (accepted ? "true" : "false"));
}

}  // namespace dd
