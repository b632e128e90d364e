#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/Texture.h"

namespace dd {

class Camera;
class Engine;
class RenderBackend;
class Window;

// Draws every enabled MeshRenderer and TrailRenderer seen by each enabled Camera, once
// per engine frame (cameras in increasing depth; one with a target texture draws into
// it). With a window it draws through OpenGL; without one (headless) it keeps the same
// components and bookkeeping with no device.
//
// Quality follows engine.application(): the level at install and every later
// onQualityChanged (the previous listener is still called).
class Renderer : public EngineSystem {
 public:
  struct Lighting {
    Vector3 keyDirection = Vector3(0.5f, -1.0f, -0.35f);  // the way the key light shines
    Color keyColor = {1.0f, 0.95f, 0.86f, 1};
    float keyIntensity = 1.8f;
    Color skyColor = {0.26f, 0.3f, 0.38f, 1};    // fill from above
    Color groundColor = {0.1f, 0.08f, 0.07f, 1};  // fill bounced from below
    float shadowStrength = 0.8f;                  // 1 = no key light in shadow
    float vignette = 0.35f;
    float exposure = 0.85f;
  };
  struct Stats {
    int cameras = 0;
    int drawCalls = 0;  // shadow pass included
    int trails = 0;
  };

  // Registers with the engine (system, service Renderer, quality listener). `window`
  // (may be null: the null backend) must outlive the renderer, and the renderer must
  // be destroyed before the engine.
  static std::unique_ptr<Renderer> Install(Engine& engine, Window* window);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Render() override;
  // Draws one frame of `camera` now (into its target texture, or the screen).
  void RenderCamera(Camera& camera);

  bool hasDevice() const;
  Lighting& lighting() { return lighting_; }
  const QualitySettings& quality() const { return quality_; }
  void SetQualityLevel(int level);
  // The highest level this device can afford; asked-for levels above it are lowered.
  // Software GL keeps 60 frames a second only up to level 2.
  void SetQualityCeiling(int level);
  const Stats& lastFrame() const { return stats_; }

  // The screen as last drawn, RGBA8, top row first (empty on the null backend).
  Texture ReadScreen() const;
  // The screen as a PNG file's bytes (empty when there is nothing to read).
  std::vector<uint8_t> CaptureScreenPng() const;

 private:
  Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend);
  void Draw(const std::vector<Camera*>& cameras, bool wholeFrame);

  Engine& engine_;
  std::unique_ptr<RenderBackend> backend_;
  int qualityCeiling_ = 6;
  int askedQuality_ = 6;
  Lighting lighting_;
  QualitySettings quality_;
  Stats stats_;
  std::function<void(int)> previousQualityListener_;
};

}  // namespace dd
