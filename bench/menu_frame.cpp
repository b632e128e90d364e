// The main menu: how long a headless game takes from its start to the menu shown (the
// whole scene built from the designer's files, the hub's start), and one frame of the
// menu with the player panel over the idle table at 1280x720 on the offscreen driver.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "GalleryWindow.h"

#include "audio_text/SoundSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/GlCanvasBackend.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/Gallery.h"
#include "scene/GameScene.h"
#include "shell/AssetPaths.h"
#include "shell/GameSettings.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMenuSamples.h"
#include "ui/UIPlayerPanel.h"

namespace {

using namespace dd;

void BM_HeadlessStartToMainMenu(benchmark::State& state) {
  Log quiet{[](Log::Level, const std::string&) {}};
  GameSettings settings = GameSettings::LoadFile(AssetPath("settings.json"), quiet);
  auto audio = AudioDevice::Open(false, [](const std::string&) {});
  NullCanvasBackend canvas;
  int frames = 0;
  for (auto _ : state) {
    MemoryPreferences prefs;
    Engine engine{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
    engine.services().Provide<PreferencesStore>(&prefs);
    InputSystem::Install(engine, {.useSdl = false}).input().SetScreenSize(720, 1280);
    PhysicsWorld::Install(engine);
    auto renderer = Renderer::Install(engine, nullptr);
    CanvasSystem::Install(engine, canvas);
    InstallSound(engine, *audio);
    RegisterGameScenes(engine, SceneConfig{}, settings);
    engine.scenes().LoadSceneAsync(0);
    frames = 0;
    for (UIMainMenuScreen* menu = nullptr; !(menu && menu->show()) && frames < 600; ++frames) {
      engine.Frame(1.0f / 30);
      menu = engine.FindObjectOfType<UIMainMenuScreen>();
    }
    renderer.reset();
  }
  state.counters["frames_to_menu"] = frames;
}
BENCHMARK(BM_HeadlessStartToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MainMenuFrame(benchmark::State& state) {
  dd::bench::GalleryWindow gl(state);
  if (!gl.ok()) return;
  Window* window = gl.window.get();
  GlCanvasBackend* canvas = gl.canvas.get();
  Gallery::Scene scene(*window, *canvas, 0, [](Log::Level, const std::string&) {});
  UIMenuScreenSet& menus = scene.menus();
  menus.playerPanel->Show(12, 1500, 3, 7);
  menus.mainMenu->Show();
  scene.Settle(0.5f);
  for (auto _ : state) {
    scene.engine().Frame(1.0f / 60);
    glFinish();  // count the GPU work, not only its submission
  }
  gl.Report(state, scene.renderer());
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return dd::bench::RunFrameBenchmarks(argc, argv); }
