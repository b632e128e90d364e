/*
 * Follows the scene's tutorial and writes its progress as JSON lines. AfterFrame only finds the
 * controller and subscribes; the lines come later from the controller's events. For an aiming
 * stage the two checkers' places are worked out as the stage starts, so they hold for the camera
 * and pieces of that moment.
 */
#include "app/TutorialReporter.h"

#include <cmath>
#include <ostream>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/JsonLine.h"
#include "platform/render/Camera.h"
#include "table/Checker.h"
#include "tutorial/AimTutorialStage.h"
#include "tutorial/TutorialController.h"

namespace dd {

namespace {

// Where a checker stands on the screen, in the pixels a --ui drag takes (from the top
// left); false when there is no camera or the checker is behind it.
bool ScriptPixels(Engine& engine, const Checker* checker, int& x, int& y) {
  const Camera* camera = Camera::Main(engine);
  const Input* input = engine.services().Get<Input>();
  if (!camera || !input || !checker) return false;
  Vector3 at = camera->WorldToScreenPoint(checker->position());
  // Written as a negated comparison so that a NaN depth is refused too.
  if (!(at.z > 0.0f) || !std::isfinite(at.x) || !std::isfinite(at.y)) return false;
  x = int(std::lround(at.x));
  // Flips the height, since the camera counts up from the bottom: on a screen 1080 high, 100.4
  // gives 979.6, rounded to 980.
  y = int(std::lround(float(input->screenHeight()) - at.y));
  return true;
}

}  // namespace

void TutorialReporter::AfterFrame() {
  TutorialController* t = engine_.FindObjectOfType<TutorialController>();
  // A controller already watched is skipped, or each event would be written once per frame passed.
  if (!t || t == watched_.get()) return;
  watched_ = t;
  Engine* engine = &engine_;
  std::ostream* out = &out_;
  t->onStageStarted.Subscribe([engine, out](int index, TutorialStage& stage) {
    JsonLine line("stage_started", engine->time().frameCount);
    line.Int("stage", index).Text("kind", stage.kind());
    // Other kinds of stage give null here and get a line without positions; a checker that cannot
    // be placed merely leaves out its own pair.
    if (auto* aim = dynamic_cast<AimTutorialStage*>(&stage)) {
      int x = 0, y = 0;
      if (ScriptPixels(*engine, aim->checker(), x, y)) line.Pair("marker", x, y);
      if (ScriptPixels(*engine, aim->target(), x, y)) line.Pair("target", x, y);
    }
    line.WriteTo(*out);
  });
  t->onStageCompleted.Subscribe([engine, out](int index, TutorialStage& stage) {
    JsonLine("stage_completed", engine->time().frameCount).Int("stage", index).Text("kind", stage.kind()).WriteTo(*out);
  });
  t->onFinished.Subscribe([engine, out](bool success) {
    JsonLine("tutorial_finished", engine->time().frameCount).Bool("success", success).WriteTo(*out);
  });
}

}  // namespace dd
