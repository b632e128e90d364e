/*
 * Gathers the engine's drawable components into one scene and hands it to a backend, one view per
 * camera. Install picks the backend, the constructor hooks the renderer into the engine and its
 * quality callback, and the destructor unhooks it. Render and RenderCamera both go through Draw,
 * which resets the stats, splits the items into opaque, transparent and trails, and calls
 * PrepareFrame before the views.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullBackend.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/storage/ImageCodec.h"

namespace dd {

std::unique_ptr<Renderer> Renderer::Install(Engine& engine, Window* window) {
  std::unique_ptr<RenderBackend> backend;
  if (window) backend = std::make_unique<GlBackend>(*window);
  else backend = std::make_unique<NullBackend>();
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<Renderer>(new Renderer(engine, std::move(backend)));
}

Renderer::Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
  engine_.AddSystem(*this);
  engine_.services().Provide<Renderer>(this);
  Application& app = engine_.application();
  previousQualityListener_ = app.onQualityChanged;
  // The lambda captures this, so it must not outlive the renderer; the destructor puts the earlier
  // listener back.
  app.onQualityChanged = [this](int level) {
    SetQualityLevel(level);
    if (previousQualityListener_) previousQualityListener_(level);
  };
  SetQualityLevel(app.qualityLevel());
}

Renderer::~Renderer() {
  engine_.RemoveSystem(*this);
  // The service is removed only if it is still this renderer, which leaves a later one registered.
  if (engine_.services().Get<Renderer>() == this) engine_.services().Remove<Renderer>();
  engine_.application().onQualityChanged = previousQualityListener_;
}

bool Renderer::hasDevice() const { return backend_->hasDevice(); }

void Renderer::SetQualityCeiling(int level) {
  qualityCeiling_ = level;
  // Starts again from the level asked for, not the lowered one: with 6 asked, a ceiling of 2 gives
  // 2, and raising it to 4 then gives 4.
  SetQualityLevel(askedQuality_);
}

void Renderer::SetQualityLevel(int level) {
  askedQuality_ = level;
  quality_ = QualitySettings::ForLevel(std::min(level, qualityCeiling_));
  backend_->Apply(quality_);
}

void Renderer::Render() {
  std::vector<Camera*> cameras;
  for (Camera* c : engine_.FindObjectsOfType<Camera>())
    if (c->enabled()) cameras.push_back(c);
  // Stable, so cameras of equal depth keep the order the engine listed them in.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  Draw(cameras, true);
}

// Not a whole frame, so drawing into a texture leaves the screen alone; lastFrame then reports
// this draw.
void Renderer::RenderCamera(Camera& camera) { Draw({&camera}, false); }

void Renderer::Draw(const std::vector<Camera*>& cameras, bool wholeFrame) {
  stats_ = {};
  RenderBackend::Scene scene;
  scene.lighting = lighting_;
  for (MeshRenderer* r : engine_.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || !r->mesh() || !r->material() || r->mesh()->indices.empty()) continue;
    const Transform& t = r->transform();
    // Items carry raw pointers and are used only during this call, while the component's shared
    // pointers keep the mesh and material alive.
    RenderBackend::DrawItem item{r->mesh().get(), r->material().get(), t.position(), t.rotation(), t.lossyScale(),
                                 r->gameObject().layer(), r->castShadows, r->receiveShadows};
    (r->material()->transparent ? scene.transparent : scene.opaque).push_back(item);
    // The shadow map covers the casters only: nothing outside them can be shadowed.
    if (r->castShadows && !r->material()->transparent) {
      Bounds b = r->worldBounds();
      if (!scene.anyShadowBounds) scene.shadowBounds = b, scene.anyShadowBounds = true;
      else scene.shadowBounds.Encapsulate(b);
    }
  }
  // A trail needs two points to span a segment.
  for (TrailRenderer* t : engine_.FindObjectsOfType<TrailRenderer>())
    if (t->enabled() && t->points().size() >= 2) scene.trails.push_back({t, t->gameObject().layer()});
  stats_.trails = static_cast<int>(scene.trails.size());

  backend_->PrepareFrame(scene, stats_);
  int screenW = 0, screenH = 0;
  backend_->DrawableSize(&screenW, &screenH);
  bool screenDrawn = false;
  for (Camera* c : cameras) {
    if (!c->targetTexture) {
      // The null backend reports 0 x 0 but has no device, so its screen cameras pass the check
      // below and are still counted.
      c->SetScreenSize(screenW, screenH);
      // Minimised: nothing to draw into.
      if (backend_->hasDevice() && (screenW <= 0 || screenH <= 0)) continue;
      screenDrawn = true;
    }
    const Transform& t = c->transform();
    RenderBackend::View view{t.position(), t.rotation(), c->fieldOfView, c->nearClipPlane, c->farClipPlane,
                             c->pixelWidth(), c->pixelHeight(), c->backgroundColor, c->clearColor, c->cullingMask,
                             c->targetTexture};
    backend_->DrawView(scene, view, stats_);
    ++stats_.cameras;
  }
  // A frame with no screen camera must not show the last frame's leftovers.
  if (wholeFrame && !screenDrawn) backend_->ClearScreen(Color::black());
}

Texture Renderer::ReadScreen() const { return backend_->ReadScreen(); }

std::vector<uint8_t> Renderer::CaptureScreenPng() const {
  Texture t = ReadScreen();
  return t.empty() ? std::vector<uint8_t>{} : ImageCodec::EncodePng(t);
}

}  // namespace dd
