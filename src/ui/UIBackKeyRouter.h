#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Ref.h"

namespace dd {

class Engine;
class UIBackKey;
class UIBackKeyOwner;
class UIController;

// Decides, per engine, which screen or dialog a back press reaches. Owners are drawn
// in their canvases' order; a shown dialog covers everything below it, and when a
// press completes it goes to the top-most owner that is eligible and saw it begin.
// The choice is made once per frame, before any owner acts on the press, so neither
// the order the screens were built in nor what the receiver does with the press
// (closing itself, opening the next screen) can let a second owner take it too.
class UIBackKeyRouter {
 public:
  explicit UIBackKeyRouter(Engine& engine) : engine_(engine) {}
  // The engine's router, made on first use.
  static UIBackKeyRouter& Of(Engine& engine);

  void Register(UIController& component, const UIBackKeyOwner& owner, const UIBackKey& key);
  // True when a shown dialog drawn above `owner` covers it.
  bool Covered(const UIBackKeyOwner& owner) const;
  // The owner this frame's completed press goes to, or none.
  const UIBackKeyOwner* Receiver();

 private:
  struct Entry {
    Ref<UIController> life;
    const UIBackKeyOwner* owner = nullptr;
    const UIBackKey* key = nullptr;
  };
  // Larger is drawn later (on top); only compared among owners seen in one call.
  struct Ranks;
  const UIBackKeyOwner* ChooseReceiver();

  Engine& engine_;
  std::vector<Entry> entries_;
  int64_t chosenFrame_ = -1;
  const UIBackKeyOwner* chosen_ = nullptr;
};

}  // namespace dd
