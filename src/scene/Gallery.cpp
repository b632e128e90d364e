/*
 * Draws sample states of the game's screens and writes each as a PNG, reporting layout faults
 * along the way. Pictures gathers the samples of the different screen families into one list of
 * closures, and Render runs that list for each size and language. A picture gets its own Scene,
 * with a new engine and renderer, while the window and the canvas backend are shared by the
 * pictures of one size. Within a picture the order is fixed: build the scene, show the sample, let
 * it settle, capture, then check the layout.
 */
#include "scene/Gallery.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>

#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/GlCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/services/HouseAdsProvider.h"
#include "scene/AdsScene.h"
#include "scene/DemoTable.h"
#include "scene/ProfileSamples.h"
#include "scene/TableRig.h"
#include "shell/AssetPaths.h"
#include "shell/GameSettings.h"
#include "table/DynamicCamera.h"
#include "table/Playground.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIAccountSamples.h"
#include "ui/UIAdSamples.h"
#include "ui/UICustomGameBuilder.h"
#include "ui/UICustomGameSamples.h"
#include "ui/UICustomGameScreen.h"
#include "ui/UIDailyRewardSamples.h"
#include "ui/UILayoutCheck.h"
#include "ui/UIMenuSamples.h"
#include "ui/UINavigationController.h"
#include "ui/UIOnlineSamples.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScreenSamples.h"
#include "ui/UITutorialBuilder.h"
#include "ui/UITutorialSamples.h"
#include "ui/UiTheme.h"

namespace dd {

struct Gallery::Scene::Impl {
  // Declared in the order they must outlive each other: the renderer goes before the
  // engine, the engine before the settings its table points at.
  GameSettings settings;
  UiTheme theme = UiTheme::Default();
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Renderer> renderer;
  TableRig table;
  // Points at an object the engine owns, so it is good only until the engine is reset.
  Transform* uiRoot = nullptr;
  UIScreenSet screens;
  UIMenuScreenSet menus;
  UIOnlineScreenSet online;
  UIResultScreen* result = nullptr;
  Localizator* localizator = nullptr;
  // The table column the localizator was set to; TagOf has to search the same one.
  int language = 0;

  void PlaceCamera() {
    // As the game does once its table is up: the whole table in view at this aspect.
    if (!table.dynamicCamera || !table.playground) return;
    // The diagonal of the table's footprint, with the height left out: a footprint of 3 by 4 gives
    // 5.
    Vector3 size = table.playground->bounds.size();
    table.dynamicCamera->SetBasePosition(std::sqrt(size.x * size.x + size.z * size.z));
  }

  // Looks a shown text up backwards to name the entry a translator has to change. Only an exact
  // match counts, so a text put together from parts finds nothing. If two tags share a text in
  // this language, the first in table order is returned.
  std::string TagOf(const std::string& text) const {
    if (!localizator) return {};
    for (const auto& category : localizator->data().categories)
      for (const auto& field : category.fields)
        if (size_t(language) < field.values.size() && field.values[size_t(language)] == text) return field.tag;
    return {};
  }
};

Gallery::Scene::Scene(Window& window, GlCanvasBackend& canvas, int language, Log::Sink logSink)
    : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.language = language;
  // The seed is fixed, so the engine's random draws start from the same point for each picture.
  s.engine = std::make_unique<Engine>(Engine::Options{.seed = 1, .logSink = std::move(logSink)});
  Engine& engine = *s.engine;
  // Loaded before the table is built, because the table keeps pointers into these settings.
  s.settings = GameSettings::LoadFile(AssetPath("settings.json"), engine.log());
  // Wired as the program wires its window: input from SDL, the 3D scene, then the UI on top.
  InputSystem::Install(engine, {.useSdl = true});
  s.renderer = Renderer::Install(engine, &window);
  // Both names are Mesa's software rasterizers, recognised by a part of the renderer's name.
  std::string gpu = window.rendererName();
  if (gpu.find("llvmpipe") != std::string::npos || gpu.find("softpipe") != std::string::npos)
    s.renderer->SetQualityCeiling(2);  // what the game itself draws with on software GL
  CanvasSystem::Install(engine, canvas);

  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(AssetPath("localization.json")));
  s.localizator = Localizator::Find(engine);
  // Set before any screen is built; UpdateLocalization below then brings the texts of the basic
  // screens to this language.
  if (s.localizator) s.localizator->SetLanguage(language);

  s.table = TableRig::Build(engine, s.settings);
  if (s.table.playground)
    engine.CreateGameObject("DemoTable").AddComponent<DemoTable>().playground = s.table.playground;
  s.uiRoot = &engine.CreateGameObject("UI").transform();
  s.screens = UIScreenSet::Build(engine, *s.uiRoot, s.theme);
  s.result = &BuildResultScreen(engine, s.theme, s.uiRoot, s.screens.navigation);
  s.menus = UIMenuScreenSet::Build(engine, *s.uiRoot, s.theme, *s.screens.confirmScreen);
  s.online = UIOnlineScreenSet::Build(engine, *s.uiRoot, s.theme, s.settings.tournament.participants);
  // The online screens share the menus' player panel and unlock dialog, so the scene holds one of
  // each. That is why the menu set is built first.
  s.online.playerPanel = s.menus.playerPanel;
  s.online.unlockDialog = s.menus.unlockDialog;
  AdsScene::BuildOverlay(engine, *s.uiRoot, s.theme);
  s.screens.UpdateLocalization();
  // The first frame starts everything (the checkers are laid out); the camera is then
  // placed for this window's aspect.
  engine.Frame(1.0f / 60);
  s.PlaceCamera();
}

// Resetting by hand takes the renderer and the engine down ahead of the members declared after
// them, such as table and the screen sets, which would otherwise be destroyed first. It also has
// to be defined here, where Impl is a complete type.
Gallery::Scene::~Scene() {
  impl_->renderer.reset();
  impl_->engine.reset();
}

Engine& Gallery::Scene::engine() { return *impl_->engine; }
Renderer& Gallery::Scene::renderer() { return *impl_->renderer; }
UIScreenSet& Gallery::Scene::screens() { return impl_->screens; }
UIResultScreen& Gallery::Scene::result() { return *impl_->result; }
UIMenuScreenSet& Gallery::Scene::menus() { return impl_->menus; }
UIOnlineScreenSet& Gallery::Scene::online() { return impl_->online; }
Transform& Gallery::Scene::uiRoot() { return *impl_->uiRoot; }

// The small tolerance absorbs the rounding that builds up in t: 0.3 seconds takes nine steps of
// 1/30 and not a tenth. The closing frame runs even for zero seconds, so there is a fresh frame to
// capture.
void Gallery::Scene::Settle(float seconds) {
  constexpr float kStep = 1.0f / 30;
  for (float t = 0; t + 1e-4f < seconds; t += kStep) impl_->engine->Frame(kStep);
  impl_->engine->Frame(1.0f / 60);
}

std::vector<std::string> Gallery::Scene::Overflows() const {
  std::vector<std::string> lines;
  // The safe area comes from the input service, so without one nothing can be checked and the list
  // stays empty.
  const Input* input = impl_->engine->services().Get<Input>();
  if (!input) return lines;
  for (const UILayoutCheck::Fault& f : UILayoutCheck::Run(impl_->uiRoot->gameObject(), input->safeArea())) {
    // Faults of elements other than texts have no wording to quote and no tag to look up.
    if (!f.text) {
      lines.push_back(f.path + ": " + f.what);
      continue;
    }
    std::string tag = impl_->TagOf(f.text->text());
    lines.push_back(f.path + ": \"" + f.text->text() + "\" " + f.what +
                    (tag.empty() ? " (no tag: composed text)" : " (tag " + tag + ")"));
  }
  return lines;
}

namespace {

// One picture: a screen in one state, shown in a fresh scene so no picture inherits
// another's leftovers.
struct Picture {
  // Screen and state are what the filter sees and how the file name begins. The pair has to be
  // unique, or a later picture overwrites an earlier one.
  std::string screen;
  std::string state;
  // Time given to the scene after show, before the capture; it should cover whatever the sample
  // sets moving.
  float settleSeconds = 0.3f;
  std::function<void(Gallery::Scene&)> show;
};

// Brings sample families with different argument types under one signature that takes a Scene.
// Each closure holds its own copy of the sample's show function, so the list does not depend on
// the sample tables after this returns. Screens that Scene does not build itself are built inside
// the closure, and so exist in that picture alone.
std::vector<Picture> Pictures() {
  std::vector<Picture> pictures;
  for (UIScreenSample& sample : UIScreenSamples())
    pictures.push_back({sample.screen, sample.state, sample.settleSeconds,
                        [show = sample.show](Gallery::Scene& scene) { show(scene.screens()); }});
  for (ResultScreenSample& sample : ResultScreenSamples())
    pictures.push_back({"result", sample.state, sample.settleSeconds,
                        [show = sample.show](Gallery::Scene& scene) { show(scene.result()); }});
  for (UIMenuScreenSample& sample : UIMenuScreenSamples())
    pictures.push_back({sample.screen, sample.state, sample.settleSeconds,
                        [show = sample.show](Gallery::Scene& scene) { show(scene.menus()); }});
  for (UIOnlineScreenSample& sample : UIOnlineScreenSamples())
    pictures.push_back({sample.screen, sample.state, sample.settleSeconds,
                        [show = sample.show](Gallery::Scene& scene) { show(scene.online()); }});
  for (UICustomGameScreenSample& sample : UICustomGameScreenSamples())
    pictures.push_back({"custom-game", sample.state, sample.settleSeconds, [show = sample.show](Gallery::Scene& scene) {
                          // Over the player panel, as the menu leaves it for the custom game.
                          if (UIPlayerPanel* panel = scene.menus().playerPanel) {
                            panel->Show(12, 1500, 3, 7);
                            panel->HideProfileButton();
                          }
                          show(BuildCustomGameScreen(scene.engine(), scene.uiRoot(), UiTheme::Default(), 2, 3));
                        }});
  for (UIAccountSample& sample : UIAccountSamples())
    pictures.push_back({"accounts", sample.state, sample.settleSeconds, [show = sample.show](Gallery::Scene& scene) {
                          UIAccountScreens screens =
                              UIAccountScreens::Build(scene.engine(), scene.uiRoot(), UiTheme::Default());
                          show(screens);
                        }});
  for (UIDailyRewardSample& sample : UIDailyRewardSamples())
    pictures.push_back({sample.screen, sample.state, sample.settleSeconds, [show = sample.show](Gallery::Scene& scene) {
                          // Over the player panel, where the wheel's pieces land.
                          if (UIPlayerPanel* panel = scene.menus().playerPanel) {
                            panel->Show(12, 1500, 3, 7);
                            panel->HideProfileButton();
                          }
                          UIDailyRewardSet set =
                              UIDailyRewardSet::Build(scene.engine(), scene.uiRoot(), UiTheme::Default());
                          // The Scene's constructor localized its screens before this set existed,
                          // so the set needs its own pass.
                          set.UpdateLocalization();
                          show(set);
                        }});
  for (ProfileSample& sample : ProfileSamples())
    pictures.push_back({"profile", sample.state, sample.settleSeconds, [show = sample.show](Gallery::Scene& scene) {
                          ProfileSampleSet set =
                              ProfileSampleSet::Build(scene.engine(), scene.uiRoot(), scene.menus().playerPanel);
                          show(set);
                        }});
  for (UITutorialScreenSample& sample : UITutorialScreenSamples())
    pictures.push_back({"tutorial", sample.state, sample.settleSeconds, [show = sample.show](Gallery::Scene& scene) {
                          // The sample takes the game screen by reference, so a null one has to be
                          // caught here.
                          if (!scene.screens().game) return;
                          show(*scene.screens().game,
                               BuildTutorialScreen(scene.engine(), scene.uiRoot(), UiTheme::Default()));
                        }});
  for (UIAdSample& sample : UIAdSamples())
    pictures.push_back({"ads", sample.state, sample.settleSeconds,
                        [show = sample.show, overMenu = sample.overMainMenu](Gallery::Scene& scene) {
                          // The menu sample goes up first, so the ad is then shown over a filled
                          // main menu.
                          if (overMenu)
                            for (UIMenuScreenSample& menu : UIMenuScreenSamples())
                              if (menu.screen == "main-menu" && menu.state == "every-mode") menu.show(scene.menus());
                          if (auto* provider = scene.engine().services().Get<HouseAdsProvider>()) show(*provider);
                        }});
  return pictures;
}

// No bytes counts as a failure and is caught before the file is opened, so no empty file is left
// behind. A path that cannot be opened also gives false, through the stream's failed state.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bool(out);
}

// Warnings and errors of the engines, each distinct line once: every picture builds
// the same scene, and a missing glyph would otherwise be reported a hundred times.
class LogForward {
 public:
  // The sink captures this object, so it must outlive each engine that logs through it; Render
  // declares it ahead of the scenes.
  explicit LogForward(std::ostream& report) : report_(report) {}
  Log::Sink Sink() {
    return [this](Log::Level level, const std::string& line) {
      // Info lines drop out before the insert, so the set holds only lines that were reported.
      if (level == Log::Level::Info || !seen_.insert(line).second) return;
      report_ << "gallery: log: " << line << "\n";
    };
  }

 private:
  std::ostream& report_;
  std::set<std::string> seen_;
};

}  // namespace

// A missing folder, window or canvas ends the run at once with 1 and no summary. A bad language or
// a file that cannot be written is only counted, and the run goes on.
int Gallery::Render(const std::string& dir, std::ostream& report, const Options& options) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A folder that already exists is no error; the second test catches a path that is there but is
  // not a folder.
  if (ec || !std::filesystem::is_directory(dir)) {
    report << "gallery: cannot make the folder " << dir << (ec ? " (" + ec.message() + ")" : "") << "\n";
    return 1;
  }
  // Made once for all sizes and languages, since the closures keep nothing from the Scene they are
  // given.
  std::vector<Picture> pictures = Pictures();
  LogForward forward(report);
  int written = 0, overflows = 0, failures = 0;
  for (const Size& size : options.sizes) {
    std::string error;
    auto window = Window::Open({.title = "Disc Duel gallery", .width = size.width, .height = size.height}, &error);
    if (!window) {
      report << "gallery: no window with OpenGL for " << size.name << " (" << error << ")\n";
      return 1;
    }
    // Only a note: it does not count as a failure, and the file names keep the name of the size
    // that was asked for.
    if (window->drawableWidth() != size.width || window->drawableHeight() != size.height)
      report << "gallery: " << size.name << " asked " << size.width << "x" << size.height << ", the driver gave "
             << window->drawableWidth() << "x" << window->drawableHeight() << "\n";
    // Created after the window because it needs the window's GL context, and destroyed before it.
    // Each Scene lives in the innermost loop and so goes before both.
    auto canvas = GlCanvasBackend::Create(&error);
    if (!canvas) {
      report << "gallery: the UI cannot draw (" << error << ")\n";
      return 1;
    }
    for (int language : options.languages) {
      // Three names allow the indexes 0 to 2; language 3 is reported, counted once as a failure
      // and skipped for this size.
      if (language < 0 || size_t(language) >= kLanguageNames.size()) {
        report << "gallery: no language " << language << "\n";
        ++failures;
        continue;
      }
      for (const Picture& picture : pictures) {
        if (options.filter && !options.filter(picture.screen, picture.state)) continue;
        // For example main-menu-every-mode-en-portrait.
        std::string name =
            picture.screen + "-" + picture.state + "-" + kLanguageNames[size_t(language)] + "-" + size.name;
        Scene scene(*window, *canvas, language, forward.Sink());
        // Showing comes before settling, so that whatever the sample starts has its time to play
        // out before the capture.
        picture.show(scene);
        scene.Settle(picture.settleSeconds);
        std::string path = (std::filesystem::path(dir) / (name + ".png")).string();
        if (WriteFile(path, scene.renderer().CaptureScreenPng())) {
          ++written;
        } else {
          report << "gallery: cannot write " << path << "\n";
          ++failures;
        }
        // Runs even when the file was not written. Each line counts, so one picture can add
        // several faults.
        for (const std::string& line : scene.Overflows()) {
          report << "gallery: overflow: " << picture.screen << "/" << picture.state << " "
                 << kLanguageNames[size_t(language)] << " " << size.name << " " << size.width << "x" << size.height
                 << ": " << line << "\n";
          ++overflows;
        }
      }
    }
  }
  report << "gallery: " << written << " pictures in " << dir << ", " << overflows << " layout faults, " << failures
         << " failures\n";
  // Layout faults fail the run just as unwritten files do. A filter that lets nothing through
  // still ends with 0.
  return failures == 0 && overflows == 0 ? 0 : 1;
}

// The final 0 given to setenv keeps a value that is already set. This has to happen before Render
// opens its first window, when SDL picks its video driver.
int RenderGallery(const std::string& dir, std::ostream& report) {
  // No display is needed: a real GL context without a desktop, unless the caller
  // chose a driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The default options have two sizes and three languages, so each picture is written six times.
  return Gallery::Render(dir, report, {});
}

}  // namespace dd
