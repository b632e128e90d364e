#include "platform/input/InputSystem.h"

#include <SDL.h>

#include "platform/engine/Engine.h"
#include "platform/input/SdlInputPump.h"

namespace dd {

InputSystem& InputSystem::Install(Engine& engine, Options options) {
  if (auto* existing = engine.services().Get<InputSystem>()) return *existing;
  auto& system = engine.services().Own(std::make_unique<InputSystem>(engine, options));
  engine.services().Provide<Input>(&system.input());
  engine.services().Provide<Clipboard>(&system.clipboard());
  engine.AddSystem(system);
  return system;
}

InputSystem::InputSystem(Engine& engine, Options options)
    : engine_(engine), options_(options), input_(&engine.log()), clipboard_(options.useSdl) {}

// Owned by the engine's services, which outlive its system list: nothing to unhook.
InputSystem::~InputSystem() = default;

void InputSystem::BeginFrame() {
  // The pump needs SDL's event queue, which exists once the window opened (maybe after
  // this system was installed); a headless run has none and pushes by hand.
  if (options_.useSdl && !pump_ && SDL_WasInit(SDL_INIT_VIDEO)) pump_ = std::make_unique<SdlInputPump>(input_);
  if (pump_) pump_->RefreshScreen();
  input_.BeginFrame(engine_.time().frameCount);
}

}  // namespace dd
