#pragma once
#include <iosfwd>

#include "platform/engine/Ref.h"

namespace dd {

class Engine;
class TutorialController;

// Machine mode's view of the tutorial: a `stage_started` and a `stage_completed` line
// per stage (its index and kind; the aiming stage also names, in --ui drag pixels,
// where the marked checker and its target stand), and `tutorial_finished` at the end.
class TutorialReporter {
 public:
  TutorialReporter(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
  // Finds the scene's tutorial once it is there; a new scene's is followed anew.
  void AfterFrame();

 private:
  Engine& engine_;
  std::ostream& out_;
  Ref<TutorialController> watched_;
};

}  // namespace dd
