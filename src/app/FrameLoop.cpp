#include "app/FrameLoop.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/storage/ImageCodec.h"

namespace dd {
namespace {

// Window events in the application's terms.
class WindowBridge : public Window::Listener {
 public:
  explicit WindowBridge(Engine& engine) : engine_(engine) {}
  void OnQuitRequested() override { engine_.application().Quit(); }
  void OnPauseChanged(bool paused) override { engine_.SendApplicationPause(paused); }
  void OnFocusChanged(bool focused) override { engine_.SendApplicationFocus(focused); }

 private:
  Engine& engine_;
};

float FrameSeconds(int targetFrameRate) { return targetFrameRate > 0 ? 1.0f / targetFrameRate : 1.0f / 60.0f; }

}  // namespace

FrameLoop::FrameLoop(Engine& engine, AudioDevice* audio, Window* window, Renderer* renderer, Options options)
    : engine_(engine), audio_(audio), window_(window), renderer_(renderer), options_(std::move(options)) {}

void FrameLoop::Run() {
  if (window_)
    RunWindowed();
  else
    RunHeadless();
}

bool FrameLoop::Step(float dt) {
  if (options_.beforeFrame) options_.beforeFrame();
  engine_.Frame(dt);
  return !options_.afterFrame || options_.afterFrame(dt);
}

void FrameLoop::RunHeadless() {
  using Clock = std::chrono::steady_clock;
  auto due = Clock::now();
  for (int64_t done = 0; FramesLeft(done) && !engine_.quitRequested(); ++done) {
    float dt = FrameSeconds(engine_.application().targetFrameRate());
    bool goOn = Step(dt);
    if (audio_) audio_->Update(dt);
    if (!goOn) break;
    if (!options_.realTime) continue;
    // Frames stay simulated (the same length each), only held back to the wall clock;
    // a slow frame is caught up by the next ones, but a long stall is not replayed in
    // one burst.
    due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(dt));
    const auto now = Clock::now();
    if (now - due > std::chrono::milliseconds(250)) due = now;
    std::this_thread::sleep_until(due);
  }
}

void FrameLoop::RunWindowed() {
  using Clock = std::chrono::steady_clock;
  WindowBridge bridge(engine_);
  auto last = Clock::now();
  for (int64_t done = 0; FramesLeft(done) && !engine_.quitRequested(); ++done) {
    auto frameStart = Clock::now();
    float dt = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;
    window_->PollEvents(bridge);
    bool goOn = Step(dt);
    if (audio_) audio_->Update(dt);
    if (!goOn) break;
    // The engine's frame ended with the renderer's pass; each camera cleared for itself.
    if (options_.screenshot && !FramesLeft(done + 1)) SaveScreenshot();
    window_->Present();
    // The last frame quits at once rather than waiting out its share of the frame rate.
    if (!FramesLeft(done + 1)) break;
    auto budget = std::chrono::duration<float>(FrameSeconds(engine_.application().targetFrameRate()));
    auto spent = Clock::now() - frameStart;
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
}

void FrameLoop::SaveScreenshot() {
  std::vector<uint8_t> png;
  if (renderer_) {
    png = renderer_->CaptureScreenPng();
  } else {
    int w = 0, h = 0;
    png = ImageCodec::EncodePng(Texture(w, h, window_->ReadPixels(&w, &h)));
  }
  std::ofstream out(*options_.screenshot, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) engine_.log().Error("Cannot write the screenshot " + *options_.screenshot);
}

}  // namespace dd
