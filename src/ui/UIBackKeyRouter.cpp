#include "ui/UIBackKeyRouter.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "ui/UIBackKey.h"
#include "ui/UIController.h"

namespace dd {

// Draw positions of the owners' canvases, looked up once per question.
struct UIBackKeyRouter::Ranks {
  explicit Ranks(Engine& engine) {
    if (auto* system = engine.services().Get<CanvasSystem>()) {
      order = system->CanvasesInDrawOrder();
      haveOrder = true;
    }
  }
  double Of(const UIBackKeyOwner& owner) const {
    constexpr double kTop = std::numeric_limits<double>::max();
    Canvas* canvas = owner.backKeyCanvas();
    if (!canvas) return owner.blocksBackKeyBelow() ? kTop : -kTop;
    if (!haveOrder) return canvas->sortingOrder;
    Canvas* root = Canvas::RootOf(canvas->gameObject());
    auto it = std::find(order.begin(), order.end(), root ? root : canvas);
    // Not drawn at all: below everything that is.
    return it == order.end() ? -1.0 : double(it - order.begin());
  }
  std::vector<Canvas*> order;
  bool haveOrder = false;
};

UIBackKeyRouter& UIBackKeyRouter::Of(Engine& engine) {
  if (auto* router = engine.services().Get<UIBackKeyRouter>()) return *router;
  return engine.services().Own(std::make_unique<UIBackKeyRouter>(engine));
}

void UIBackKeyRouter::Register(UIController& component, const UIBackKeyOwner& owner, const UIBackKey& key) {
  std::erase_if(entries_, [](const Entry& e) { return !e.life; });
  entries_.push_back({Ref<UIController>(&component), &owner, &key});
}

bool UIBackKeyRouter::Covered(const UIBackKeyOwner& owner) const {
  auto blocker = [&](const Entry& e) { return e.life && e.owner != &owner && e.owner->blocksBackKeyBelow(); };
  // The common case (no dialog open) needs no draw order.
  if (std::none_of(entries_.begin(), entries_.end(), blocker)) return false;
  Ranks ranks(engine_);
  double mine = ranks.Of(owner);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return blocker(e) && ranks.Of(*e.owner) > mine; });
}

const UIBackKeyOwner* UIBackKeyRouter::Receiver() {
  int64_t frame = engine_.time().frameCount;
  if (frame != chosenFrame_) {
    chosenFrame_ = frame;
    chosen_ = ChooseReceiver();
  }
  return chosen_;
}

const UIBackKeyOwner* UIBackKeyRouter::ChooseReceiver() {
  const Input* input = engine_.services().Get<Input>();
  if (!input || !input->backKeyUp()) return nullptr;
  // Owners that have not tracked this frame yet still hold last frame's focus, which
  // is what they had when this frame's edges arrived.
  Ranks ranks(engine_);
  const UIBackKeyOwner* best = nullptr;
  double bestRank = 0;
  for (const Entry& e : entries_) {
    if (!e.life || !e.owner->backKeyEligible() || Covered(*e.owner)) continue;
    if (!e.key->isFocused() && !input->backKeyDown()) continue;
    double rank = ranks.Of(*e.owner);
    // Among equals the later-made is drawn on top, as the canvases are.
    if (!best || rank >= bestRank) {
      best = e.owner;
      bestRank = rank;
    }
  }
  return best;
}

}  // namespace dd
