#pragma once
#include <vector>

#include "platform/canvas/DrawList.h"
#include "platform/canvas/EventSystem.h"
#include "platform/engine/EngineSystem.h"

namespace dd {

class Canvas;
class CanvasBackend;
class Engine;
class FontLibrary;
class Graphic;
class InputSystem;

// The UI of one engine. At the start of every frame (at any time scale) it fits the
// root canvases to the screen, then hands this frame's pointer events to the event
// system; at render it draws every enabled canvas, after the 3D scene (install it
// after the renderer's system).
class CanvasSystem : public EngineSystem {
 public:
  // Installs the engine's input (when not there yet), its fonts (a FontLibrary
  // service) and this system. `backend` must outlive the engine.
  static CanvasSystem& Install(Engine& engine, CanvasBackend& backend);

  CanvasSystem(Engine& engine, CanvasBackend& backend, InputSystem& input, FontLibrary& fonts);

  void BeginFrame() override;
  void Render() override;

  EventSystem& events() { return events_; }
  FontLibrary& fonts() { return fonts_; }
  // Enabled root canvases, first drawn first.
  std::vector<Canvas*> CanvasesInDrawOrder() const;
  // The topmost raycast target under a screen pixel, or none.
  Graphic* Raycast(Vector2 screen) const;
  // The strip along the screen's bottom edge (screen pixels) that something drawn over
  // everything keeps for itself (the banner): every other root canvas is fitted above
  // it, so nothing laid out against the bottom edge ends up under it.
  float bottomInset() const { return bottomInset_; }
  void SetBottomInset(float pixels) { bottomInset_ = pixels > 0.0f ? pixels : 0.0f; }
  // Quads and batches (draw calls) of the last render.
  const DrawList& lastDrawList() const { return list_; }

 private:
  void Layout();
  std::vector<EventSystem::Target> DrawOrder() const;
  void BuildDrawList();

  Engine& engine_;
  CanvasBackend& backend_;
  InputSystem& input_;
  FontLibrary& fonts_;
  EventSystem events_;
  DrawList list_;
  float bottomInset_ = 0.0f;
};

}  // namespace dd
