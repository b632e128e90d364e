#pragma once
#include <functional>

namespace dd {

class GameController;

// A mode that the main menu opens: the hub initialises it once at start and shows it
// with the completion callback that brings the menu back.
class MenuMode {
 public:
  virtual ~MenuMode() = default;
  virtual void Init(GameController& hub) = 0;
  virtual void Show(std::function<void()> callback) = 0;
  // True while a match of the mode runs.
  virtual bool inGame() const = 0;
};

}  // namespace dd
