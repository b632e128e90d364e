/*
 * Turns the prize events of the current hub and wheel into JSON lines. AfterFrame looks both up
 * each frame and subscribes once to each new object; from then on the lines are written from
 * inside those objects' own events, through this reporter's engine and stream.
 */
#include "app/RewardReporter.h"

#include <ostream>

#include "platform/engine/Engine.h"
#include "platform/math/JsonLine.h"
#include "scene/DailyRewardController.h"
#include "shell/GameController.h"

namespace dd {

namespace {

const char* TypeName(Reward::Type type) {
  switch (type) {
    case Reward::Type::Money:
      return "Money";
    case Reward::Type::Booster:
      return "Booster";
    case Reward::Type::Star:
      break;
  }
  return "Star";
}

}  // namespace

void RewardReporter::AfterFrame() {
  GameController* hub = engine_.FindObjectOfType<GameController>();
  // Without the comparison with the remembered hub, each frame would subscribe again and one prize
  // would print many lines.
  if (hub && hub != hub_.get()) {
    hub_ = hub;
    hub->onRewardApplied.Subscribe([this](const Reward& r) {
      JsonLine("reward", engine_.time().frameCount).Text("type", TypeName(r.type)).Int("count", r.count).WriteTo(out_);
      out_.flush();
    });
  }
  DailyRewardController* wheel = engine_.FindObjectOfType<DailyRewardController>();
  if (wheel && wheel != wheel_.get()) {
    wheel_ = wheel;
    // Builds one handler per event name. Only the pointer to the name is captured, so it has to be
    // a string literal or live as long.
    auto line = [this](const char* event) {
      return [this, event](const DailyRewardController::Spin& s) {
        JsonLine(event, engine_.time().frameCount)
            .Int("item", s.item)
            .Text("kind", s.extra ? "extra" : "regular")
            .Int("pieces", s.pieces)
            .WriteTo(out_);
        out_.flush();
      };
    };
    wheel->onSpin.Subscribe(line("spin"));
    wheel->onSpinStopped.Subscribe(line("spin_stopped"));
  }
}

}  // namespace dd
