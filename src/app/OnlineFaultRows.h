#pragma once
#include <functional>

#include "app/OnlineOptions.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dd {

class BoosterController;
class NetworkingController;
class RoundDriver;

// The fault rows of a headless online match: quitting from the menu as a turn begins,
// pressing the booster in a turn, and a peer that sends one kind of bad value. They act
// as a person would (the menu, the booster button) or through the connection, never
// inside a driver, so they fit every online driver.
class OnlineFaultRows : public Component {
 public:
  // Writes one JSON line: the event name and its fields after the frame.
  using Line = std::function<void(const char* event, const std::string& fields)>;

  // The booster button of a headless match: one booster of kind 0 with an endless stock,
  // announced on the match's connection.
  static BoosterController& AddBoosters(Engine& engine, NetworkingController& networking);

  void Init(const OnlineOptions& options, RoundDriver& driver, NetworkingController& networking,
            BoosterController* boosters, int localSide, Line line);
  // A turn began (the match's observer hears it first): turns count from 0.
  void OnTurnStarted(int side);

 protected:
  void Update() override;

 private:
  void Quit();
  void PressBooster();

  OnlineOptions options_;
  Ref<RoundDriver> driver_;
  Ref<BoosterController> boosters_;
  Line line_;
  int localSide_ = 0;
  int turn_ = -1;
  double turnStartedAt_ = 0.0;
  bool quitDue_ = false;
  bool boosterDue_ = false;
};

}  // namespace dd
