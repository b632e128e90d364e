/*
 * Collects the texts visible on each canvas and writes a JSON line for those that differ from the
 * previous frame. Shown does the collecting and keeps no state, so others can call it too;
 * AfterFrame compares its result with last_, keyed by canvas name.
 */
#include "app/ScreenReporter.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace dd {

std::vector<ScreenReporter::Screen> ScreenReporter::Shown(Engine& engine) {
  std::vector<Screen> shown;
  auto* canvases = engine.services().Get<CanvasSystem>();
  if (!canvases) return shown;
  for (Canvas* canvas : canvases->CanvasesInDrawOrder()) {
    Screen screen{canvas->gameObject().name(), {}};
    for (Text* text : canvas->gameObject().GetComponentsInChildren<Text>()) {
      if (!text->isActiveAndEnabled() || text->text().empty()) continue;
      // A nested canvas that is off hides its texts.
      Canvas* inner = text->gameObject().GetComponentInParent<Canvas>();
      if (inner && !inner->enabled()) continue;
      screen.texts.push_back(text->text());
    }
    shown.push_back(std::move(screen));
  }
  return shown;
}

void ScreenReporter::AfterFrame() {
  std::map<std::string, std::vector<std::string>> now;
  for (Screen& screen : Shown(engine_)) {
    auto before = last_.find(screen.name);
    // The texts are compared as an ordered list, so a mere change of order is written as well.
    if (before == last_.end() || before->second != screen.texts)
      out_ << nlohmann::json{{"event", "screen"},
                             {"frame", engine_.time().frameCount},
                             {"screen", screen.name},
                             {"texts", screen.texts}}
                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
           << "\n";
    now[screen.name] = std::move(screen.texts);
  }
  // Replacing the whole map forgets screens that have gone: no line marks their going, but one
  // that returns is written again even with the same texts.
  last_ = std::move(now);
}

}  // namespace dd
