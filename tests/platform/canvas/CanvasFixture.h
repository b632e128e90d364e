/*
 * Shared ground for canvas tests: a whole engine with a canvas system on a null backend, so layout
 * and pointer input run without a window. Tests build a small scene with the Make helpers, push
 * input events and call Frame, which lets the engine process what was queued. A recorder component
 * placed on an object writes down the pointer events it receives, and tests compare that list with
 * the order they expect.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/PointerHandlers.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace dd {

// Records every pointer event it hears, as "kind id" lines.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // In order of arrival, so a test can check the sequence as well as the events: a plain tap would
  // read "down 1", "up 1", "click 1" or similar, with the pointer id last.
  std::vector<std::string> heard;
  void OnPointerDown(const PointerEventData& d) override { Say("down", d); }
  // A cancelled press also arrives as a pointer up, so it gets its own word to keep the two apart.
  void OnPointerUp(const PointerEventData& d) override { Say(d.cancelled ? "cancel" : "up", d); }
  void OnPointerClick(const PointerEventData& d) override { Say("click", d); }
  void OnBeginDrag(const PointerEventData& d) override { Say("begin", d); }
  void OnDrag(const PointerEventData& d) override { Say("drag", d); }
  void OnEndDrag(const PointerEventData& d) override { Say("end", d); }

 private:
  void Say(const char* what, const PointerEventData& d) { heard.push_back(std::string(what) + " " + std::to_string(d.pointerId)); }
};

class CanvasFixture : public ::testing::Test {
 protected:
  // Members are built in declaration order, whatever the order here. The input service is fetched
  // after the canvas system is installed and is dereferenced without a check, so the engine must
  // have it by then.
  CanvasFixture()
      : engine(Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) { log.push_back(l); }}),
        system(CanvasSystem::Install(engine, backend)),
        input(*engine.services().Get<Input>()) {
    // Fixes the screen so that positions can be worked out by hand: a rectangle anchored at the
    // centre with position 0, 0 sits around 400, 300.
    input.SetScreenSize(800, 600);
  }

  GameObject& MakeCanvas(int order = 0) {
    auto& go = engine.CreateGameObject("Canvas");
    go.AddComponent<Canvas>().sortingOrder = order;
    return go;
  }
  // A rectangle with point anchors at `anchor`, centred pivot.
  RectTransform& MakeRect(GameObject& parent, Vector2 anchor, Vector2 position, Vector2 size,
                          const char* name = "Rect") {
    auto& go = engine.CreateGameObject(name, &parent.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    // With both anchors on one point they span no area, so the size delta is the full size.
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
  }
  Image& MakeImage(GameObject& parent, Vector2 position, Vector2 size, const char* name = "Image") {
    RectTransform& rt = MakeRect(parent, {0.5f, 0.5f}, position, size, name);
    return rt.gameObject().AddComponent<Image>();
  }
  // Full-screen raycast target, like the table's input surface.
  Recorder& MakeSurface(GameObject& canvas) {
    auto& go = engine.CreateGameObject("Surface", &canvas.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    // The anchors already span the whole parent, so a delta of zero means exactly the parent's
    // size.
    rt.SetSizeDelta({0, 0});
    go.AddComponent<Image>().color = Color::clear();
    return go.AddComponent<Recorder>();
  }
  void Frame() { engine.Frame(1.0f / 60); }
  // Queues press and release before a single frame runs, so both are handled within that frame.
  void Tap(int id, Vector2 p) {
    input.Push(InputEvent::Down(id, p));
    input.Push(InputEvent::Up(id, p));
    Frame();
  }

  // Must come before the engine: its log sink writes here through the captured pointer, and this
  // order keeps the vector alive until the engine has been destroyed.
  std::vector<std::string> log;
  NullCanvasBackend backend;
  Engine engine;
  CanvasSystem& system;
  Input& input;
};

}  // namespace dd
