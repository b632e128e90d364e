// The main menu: how long a game takes from its start to the menu shown (the whole
// scene built from the designer's files, the hub's start), headless and drawing into a
// window, with the process's resident memory there; and one frame of the menu with the
// player panel over the idle table at 1280x720 on the offscreen driver.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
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

// The process's resident set in MiB, from the kernel's page count.
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One game from nothing to its main menu shown: headless (no window: null renderer and
// canvas) or drawing every frame into `window`.
void StartToMainMenu(benchmark::State& state, Window* window) {
  Log quiet{[](Log::Level, const std::string&) {}};
  GameSettings settings = GameSettings::LoadFile(AssetPath("settings.json"), quiet);
  auto audio = AudioDevice::Open(false, [](const std::string&) {});
  std::string error;
  std::unique_ptr<CanvasBackend> canvas;
  if (window) canvas = GlCanvasBackend::Create(&error);
  if (window && !canvas) {
    state.SkipWithError(("the UI cannot draw: " + error).c_str());
    return;
  }
  if (!canvas) canvas = std::make_unique<NullCanvasBackend>();
  const double before = ResidentMiB();
  double atMenu = 0;
  int frames = 0;
  for (auto _ : state) {
    MemoryPreferences prefs;
    Engine engine{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
    engine.services().Provide<PreferencesStore>(&prefs);
    Input& input = InputSystem::Install(engine, {.useSdl = false}).input();
    input.SetScreenSize(window ? window->drawableWidth() : 720, window ? window->drawableHeight() : 1280);
    PhysicsWorld::Install(engine);
    auto renderer = Renderer::Install(engine, window);
    CanvasSystem::Install(engine, *canvas);
    InstallSound(engine, *audio);
    RegisterGameScenes(engine, SceneConfig{}, settings);
    engine.scenes().LoadSceneAsync(0);
    frames = 0;
    for (UIMainMenuScreen* menu = nullptr; !(menu && menu->show()) && frames < 600; ++frames) {
      engine.Frame(1.0f / 30);
      menu = engine.FindObjectOfType<UIMainMenuScreen>();
    }
    if (window) glFinish();
    atMenu = ResidentMiB();
    renderer.reset();
  }
  state.counters["frames_to_menu"] = frames;
  state.counters["resident_MiB"] = atMenu;
  state.counters["resident_growth_MiB"] = atMenu - before;
}

void BM_HeadlessStartToMainMenu(benchmark::State& state) { StartToMainMenu(state, nullptr); }
BENCHMARK(BM_HeadlessStartToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowStartToMainMenu(benchmark::State& state) {
  std::string error;
  auto window = Window::Open({.title = "bench", .width = 1280, .height = 720}, &error);
  if (!window) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  StartToMainMenu(state, window.get());
  state.SetLabel(window->rendererName());
}
BENCHMARK(BM_WindowStartToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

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
