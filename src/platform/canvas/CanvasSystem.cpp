/*
 * Runs the UI once a frame: root canvases are fitted to the screen and their RectTransforms
 * synced, then the visible graphics are gathered in drawing order. Input walks that order
 * backwards to find the topmost graphic, and rendering walks it forwards to write quads, so both
 * share one rule for visibility, masks and stacking. Layout has to come before the gathering in
 * either phase, because masks and hit tests work on screen positions.
 */
#include "platform/canvas/CanvasSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasBackend.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectMask.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/UiMeshBuilder.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace dd {
namespace {

// Hierarchy order below a root canvas; a switched-off nested canvas hides its subtree,
// and a mask cuts its subtree (itself included) to its rectangle.
void Collect(GameObject& o, Canvas* root, std::vector<EventSystem::Target>& out, std::optional<Rect> clip = {}) {
  // Returning before the children are visited drops the whole branch.
  if (!o.activeInHierarchy()) return;
  if (auto* nested = o.GetComponent<Canvas>(); nested && nested != root && !nested->enabled()) return;
  if (auto* mask = o.GetComponent<RectMask>(); mask && mask->enabled()) {
    Rect r = mask->ScreenRect();
    if (clip) {
      // Nested masks: only what both let through; an empty overlap hides everything.
      float x0 = std::max(r.xMin(), clip->xMin()), y0 = std::max(r.yMin(), clip->yMin());
      // The far edge is never let below the near one: masks spanning x 0 to 100 and 150 to 200
      // give x0 = 150 and a far edge of max(150, 100) = 150, a width of 0 instead of -50.
      r = Rect::MinMaxRect(x0, y0, std::max(x0, std::min(r.xMax(), clip->xMax())),
                           std::max(y0, std::min(r.yMax(), clip->yMax())));
    }
    // The clip is passed by value, so it reaches this object's children but not its siblings.
    clip = r;
  }
  // An object's own graphics go in before its children's, so children paint over their parent.
  for (Graphic* g : o.GetComponents<Graphic>())
    if (g->isActiveAndEnabled()) out.push_back({g, root, clip});
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), root, out, clip);
}

void SyncTree(GameObject& o) {
  if (auto* rt = o.GetComponent<RectTransform>()) rt->Sync();
  for (Transform* child : o.transform().children()) SyncTree(child->gameObject());
}

}  // namespace

CanvasSystem& CanvasSystem::Install(Engine& engine, CanvasBackend& backend) {
  // A second call returns the system already there and ignores the backend it was given.
  if (auto* existing = engine.services().Get<CanvasSystem>()) return *existing;
  InputSystem& input = InputSystem::Install(engine);
  FontLibrary* fonts = engine.services().Get<FontLibrary>();
  if (!fonts) fonts = &engine.services().Own(std::make_unique<FontLibrary>(&engine.log()));
  auto& system = engine.services().Own(std::make_unique<CanvasSystem>(engine, backend, input, *fonts));
  engine.AddSystem(system);
  return system;
}

CanvasSystem::CanvasSystem(Engine& engine, CanvasBackend& backend, InputSystem& input, FontLibrary& fonts)
    : engine_(engine), backend_(backend), input_(input), fonts_(fonts) {}

std::vector<Canvas*> CanvasSystem::CanvasesInDrawOrder() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : engine_.FindObjectsOfType<Canvas>())
    if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
  // The sort must be stable: canvases with equal sortingOrder keep the order in which the engine
  // listed them.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

std::vector<EventSystem::Target> CanvasSystem::DrawOrder() const {
  std::vector<EventSystem::Target> order;
  for (Canvas* c : CanvasesInDrawOrder()) Collect(c->gameObject(), c, order);
  return order;
}

void CanvasSystem::Layout() {
  Input& in = input_.input();
  for (Canvas* c : engine_.FindObjectsOfType<Canvas>()) {
    if (!c->isRootCanvas()) continue;
    c->FitScreen(in.screenWidth(), in.screenHeight(), bottomInset_);
    SyncTree(c->gameObject());
  }
}

void CanvasSystem::BeginFrame() {
  input_.BeginFrame();
  Input& in = input_.input();
  // A fixed distance on the glass, whatever the pixel density.
  events_.dragThreshold = std::max(10.0f, std::round(in.dpi() * 0.1f));
  Layout();
  // Held gestures are checked before new events are handed out, so a release in this frame cannot
  // click on something that has gone away.
  events_.EndOrphanedGestures();
  std::vector<EventSystem::Target> order = DrawOrder();
  std::reverse(order.begin(), order.end());
  events_.Process(in.events(), order);
}

Graphic* CanvasSystem::Raycast(Vector2 screen) const {
  std::vector<EventSystem::Target> order = DrawOrder();
  std::reverse(order.begin(), order.end());
  const EventSystem::Target* hit = EventSystem::Raycast(screen, order);
  // The hit points into the local vector, so only its graphic may leave this method.
  return hit ? hit->graphic : nullptr;
}

void CanvasSystem::BuildDrawList() {
  list_.Clear();
  UiMeshBuilder builder(list_, &fonts_);
  for (const EventSystem::Target& t : DrawOrder()) {
    // Set for each target, even when it has no clip, so that the previous graphic's mask does not
    // carry over.
    builder.SetClip(t.clip);
    t.graphic->Build(builder, t.canvas->scaleFactor());
  }
}

void CanvasSystem::Render() {
  Layout();
  Input& in = input_.input();
  // DrawList::Clear leaves the size alone, so setting it once serves both passes below.
  list_.width = in.screenWidth();
  list_.height = in.screenHeight();
  GlyphAtlas& atlas = fonts_.atlas();
  // Taken before building, to tell afterwards whether the atlas changed under the quads.
  uint64_t generation = atlas.generation();
  int height = atlas.height();
  BuildDrawList();
  // Glyphs met for the first time may have grown or restarted the atlas under quads
  // already written: once every glyph is in, one more pass places them right.
  if (atlas.generation() != generation || atlas.height() != height) BuildDrawList();
  // Stamped after the last pass, since building is what can add glyphs to the atlas.
  for (auto& b : list_.batches)
    if (b.texture == atlas.texture()) b.textureVersion = atlas.version();
  backend_.Draw(list_);
}

}  // namespace dd
