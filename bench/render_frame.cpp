// A frame of the table with 16 checkers, a die, a mine and a trail at 1280x720 on the
// offscreen driver, per quality level. Also writes the first frame as a PNG so the
// look can be judged: render_frame [--preview FILE] [benchmark flags].
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"

namespace {

using namespace dd;

struct DemoScene {
  Engine engine{Engine::Options{.seed = 1}};
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  GameObject* mover = nullptr;

  bool Open(std::string* error) {
    window = Window::Open({.title = "bench", .width = 1280, .height = 720}, error);
    if (!window) return false;
    renderer = Renderer::Install(engine, window.get());
    Build();
    return true;
  }

  void Add(const char* name, std::shared_ptr<const Mesh> mesh, std::shared_ptr<const Material> m, Vector3 at,
           Quaternion rot = Quaternion::identity(), bool shadows = true) {
    GameObject& go = engine.CreateGameObject(name);
    go.transform().SetPositionAndRotation(at, rot);
    auto& r = go.AddComponent<MeshRenderer>(std::move(mesh), std::move(m));
    r.castShadows = shadows;
  }

  void Build() {
    auto table = MeshBuilder::MakeTable();
    auto felt = std::make_shared<Material>(Material{.specular = 0.04f, .smoothness = 0.2f, .rim = 0.05f});
    auto wood = std::make_shared<Material>(Material{.specular = 0.3f, .smoothness = 0.55f, .rim = 0.15f});
    Add("Cloth", std::make_shared<Mesh>(table.cloth), felt, {});
    Add("Rails", std::make_shared<Mesh>(table.rails), wood, {});
    auto floor = std::make_shared<Material>(Material{.color = {0.025f, 0.028f, 0.036f, 1}, .specular = 0.0f, .rim = 0.0f});
    Add("Floor", std::make_shared<Mesh>(MeshBuilder::Box({60, 0.1f, 60})), floor, {0, -1.2f, 0},
        Quaternion::identity(), false);

    auto disc = std::make_shared<Mesh>(MeshBuilder::Disc(0.35f, 0.16f, 0.045f));
    auto ivory = std::make_shared<Material>(Material{.color = {0.7f, 0.62f, 0.46f, 1}, .specular = 0.7f,
                                                     .smoothness = 0.7f, .rim = 0.3f});
    auto crimson = std::make_shared<Material>(Material{.color = {0.55f, 0.04f, 0.05f, 1}, .specular = 0.55f,
                                                       .smoothness = 0.72f, .rim = 0.3f});
    auto picked = std::make_shared<Material>(*crimson);
    picked->highlight = 0.8f;
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 8; ++i) {
        float x = -2.45f + 0.7f * static_cast<float>(i), z = side == 0 ? -3.6f + (i % 2) * 0.6f : 3.0f + (i % 2) * 0.6f;
        const auto& m = side == 0 ? ivory : (i == 3 ? picked : crimson);
        Add("Checker", disc, m, {x, 0.08f, z});
      }
    auto dieMaterial = std::make_shared<Material>(Material{.specular = 0.5f, .smoothness = 0.8f});
    Add("Die", std::make_shared<Mesh>(MeshBuilder::Die(0.45f)), dieMaterial, {1.6f, 0.225f, 0.2f},
        Quaternion::Euler(0, 25, 0));
    auto mineMaterial = std::make_shared<Material>(Material{.color = {0.18f, 0.18f, 0.2f, 1}, .specular = 0.8f,
                                                            .smoothness = 0.8f, .rim = 0.35f});
    Add("Mine", std::make_shared<Mesh>(MeshBuilder::Mine(0.28f)), mineMaterial, {-1.5f, 0.28f, 0.6f});

    // One checker slides with a trail behind it.
    GameObject& m = engine.CreateGameObject("Mover");
    m.transform().SetPosition({0.6f, 0.08f, -1.0f});
    m.AddComponent<MeshRenderer>(disc, ivory);
    auto& trail = m.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.startColor = {1.0f, 0.95f, 0.8f, 0.45f};
    mover = &m;

    GameObject& cam = engine.CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 9.5f, -9.0f});
    cam.transform().LookAt({0, -0.4f, -0.4f});
    cam.AddComponent<Camera>().fieldOfView = 42;
    // Warm up the trail: a few frames of sliding.
    for (int i = 0; i < 12; ++i) Step(i);
  }

  void Step(int i) {
    float t = static_cast<float>(i % 60) / 60.0f;
    mover->transform().SetPosition({0.6f - 1.2f * t, 0.08f, -1.0f + 2.2f * t});
    engine.Frame(1.0f / 60);
  }
};

void BM_Frame(benchmark::State& state) {
  DemoScene scene;
  std::string error;
  if (!scene.Open(&error)) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  scene.engine.application().SetQualityLevel(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    scene.Step(i++);
    glFinish();  // count the GPU work, not only its submission
  }
  state.counters["draw_calls"] = scene.renderer->lastFrame().drawCalls;
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

int WritePreview(const char* path) {
  DemoScene scene;
  std::string error;
  if (!scene.Open(&error)) {
    std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    return 1;
  }
  auto png = scene.renderer->CaptureScreenPng();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::printf("wrote %s (%zu bytes, %s)\n", path, png.size(), scene.window->rendererName().c_str());
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--preview") == 0) return WritePreview(argv[i + 1]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
