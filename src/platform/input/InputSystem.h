#pragma once
#include <memory>

#include "platform/engine/EngineSystem.h"
#include "platform/input/Clipboard.h"
#include "platform/input/Input.h"

namespace dd {

class Engine;
class SdlInputPump;

// Drives an engine's Input (and offers the clipboard) every frame, at any time scale: the SDL pump (when there is
// a video subsystem) refreshes the screen, then the queued events are applied.
class InputSystem : public EngineSystem {
 public:
  struct Options {
    bool useSdl = true;  // false: headless, events only through Input::Push
  };
  // Creates the engine's Input (a service) and its system; both live as long as the
  // engine. Installing twice returns the first.
  static InputSystem& Install(Engine& engine, Options options);
  static InputSystem& Install(Engine& engine) { return Install(engine, Options{}); }

  InputSystem(Engine& engine, Options options);
  ~InputSystem() override;

  Input& input() { return input_; }
  Clipboard& clipboard() { return clipboard_; }
  // Idempotent within a frame, so other systems may drive it first.
  void BeginFrame() override;

 private:
  Engine& engine_;
  Options options_;
  Input input_;
  Clipboard clipboard_;
  std::unique_ptr<SdlInputPump> pump_;
};

}  // namespace dd
