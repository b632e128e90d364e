#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"

namespace dd {

class Player;
class Transform;

// The base of the side controllers (touch, bot, spectator). Each kind lives in the
// scene as a template object whose name is the name of its registered template, so a
// mode copies one per match with Instantiate.
class PlayerController : public Component {
 public:
  // Localisation tag of the controller's display name.
  std::string title;

  // Whether this kind may drive only one of the two sides of a custom game.
  virtual bool unique() const { return true; }
  // A copy of this controller's template, made a child of `parent` and carrying the
  // template's name; none (with a log line) when no template has this object's name.
  virtual PlayerController* Instantiate(Transform& parent) const;
  // Takes the side over: empties its callback slots, so nothing of an earlier
  // controller runs for it, and keeps it. Overrides call this first, then assign
  // their own slots.
  virtual void Init(std::shared_ptr<Player> player);

 protected:
  std::shared_ptr<Player> player;
};

}  // namespace dd
