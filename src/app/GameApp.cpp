#include "app/GameApp.h"

#include <atomic>
#include <future>
#include <iostream>

#include "app/DataHome.h"
#include "app/FrameLoop.h"
#include "app/MatchVersion.h"
#include "app/ReplayCommand.h"
#include "app/RewardReporter.h"
#include "app/ScreenReporter.h"
#include "app/SimulatedClock.h"
#include "app/TutorialReporter.h"
#include "app/UiScriptRunner.h"
#include "app/WindowSize.h"
#include "audio_text/SoundBank.h"
#include "audio_text/SoundSetup.h"
#include "online/OnlineLevelDesign.h"
#include "online/RoomServiceSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/GlCanvasBackend.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ShutdownSignal.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/input/InputSystem.h"
#include "platform/net/RegionTable.h"
#include "platform/net/ServiceLocator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/services/ConsentGate.h"
#include "platform/services/HouseAdsProvider.h"
#include "platform/services/LinkSocket.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalDeepLinks.h"
#include "platform/services/LocalFacebookProvider.h"
#include "platform/services/LocalGoogleProvider.h"
#include "platform/services/LocalShareProvider.h"
#include "platform/services/RoomLeaderboard.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/HttpClient.h"
#include "progression/DataStorage.h"
#include "scene/ChallengesController.h"
#include "scene/ChallengesDesign.h"
#include "scene/DailyRewardDesign.h"
#include "scene/GameScene.h"
#include "scene/TutorialDesign.h"
#include "services/ServiceKeys.h"
#include "shell/AssetPaths.h"
#include "shell/GameSettings.h"
#include "table/SkinManager.h"

namespace dd {
namespace {

constexpr int kHeadlessWidth = 720, kHeadlessHeight = 1280;

// Delivers finished downloads on the main loop, at the start of every frame.
class HttpPump : public EngineSystem {
 public:
  explicit HttpPump(HttpClient& http) : http_(http) {}
  void BeginFrame() override { http_.Poll(); }

 private:
  HttpClient& http_;
};

Window::Options OpeningSize(const CommandLine& options, PreferencesStore& prefs) {
  std::optional<WindowSize> usable;
  if (auto area = Window::UsableDisplayArea()) usable = WindowSize{area->width, area->height};
  WindowSize size = WindowSize::Choose(options.window, WindowSize::Load(prefs), usable);
  Window::Options open;
  open.width = size.width;
  open.height = size.height;
  return open;
}

// Everything the modes rely on of the designer's files, in one list: ids that are
// positions (challenges, videos, skins), opponents within their list, four thresholds,
// pages of at least one entry, side lists not empty, round counts of at least one, the
// online levels, the tutorial and a prize wheel drawn with the settings' items.
std::vector<std::string> DesignProblems(const GameSettings& settings, const std::string& assets, const Log& log,
                                        CustomGameDesign& customGame) {
  std::vector<std::string> problems = settings.designProblems;
  auto add = [&problems](std::vector<std::string> more) {
    for (std::string& p : more) problems.push_back(std::move(p));
  };
  add(CustomGameDesign::Check(settings, assets + "/settings.json"));
  customGame = CustomGameDesign::ParseFile(assets + "/customgame.json", log, &problems);
  add(ChallengesDesign::ParseFile(assets + "/challenges.json", log)
          .Check(settings, "settings.json", "challenges.json"));
  // Broken skin fields are the table's warnings; an id off its position stops the game.
  add(SkinManager::Load(assets + "/skins.json", nullptr).CheckIdsArePositions("skins.json"));
  add(OnlineLevelDesign::CheckAssets(settings, assets));
  add(DailyRewardDesign::ParseFile(assets + "/dailyrewards.json", log)
          .Check(settings, "settings.json", "dailyrewards.json"));
  TutorialDesign::ParseFile(assets + "/tutorial.json", log, &problems);
  return problems;
}

// Machine mode: every graded challenge as one line.
class ChallengeResultReporter {
 public:
  ChallengeResultReporter(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
  void AfterFrame() {
    ChallengesController* c = engine_.FindObjectOfType<ChallengesController>();
    if (!c || c == watched_.get()) return;
    watched_ = c;
    c->onChallengeResult.Subscribe([this](const ChallengesController::Result& r) {
      out_ << "{\"event\":\"challenge_result\",\"frame\":" << engine_.time().frameCount
           << ",\"challenge\":" << r.challenge << ",\"grade\":" << r.grade << ",\"stars\":" << r.stars
           << ",\"unlocked\":[";
      for (size_t i = 0; i < r.unlocked.size(); ++i) out_ << (i ? "," : "") << r.unlocked[i];
      out_ << "]}\n";
    });
  }

 private:
  Engine& engine_;
  std::ostream& out_;
  Ref<ChallengesController> watched_;
};

// The account, share and link providers of this machine. Machine mode (or a forced
// outcome) reports what each did on stdout.
void InstallSocialServices(Engine& engine, const CommandLine& options, const std::string& dataDir,
                           const std::string& assets) {
  const Log& log = engine.log();
  ServiceKeys keys = ServiceKeys::Load(assets + "/services.json", dataDir + "/services.json", log);
  std::string appId = keys.Configured("facebook", "appId") ? keys.Get("facebook", "appId") : std::string();
  std::ostream* accountLines = options.headless || options.consent ? &std::cout : nullptr;
  ConsentGate::Install(engine, options.consent ? ConsentAnswerNamed(*options.consent) : std::nullopt);
  LocalFacebookProvider::Install(engine, {.dataDir = dataDir, .appId = appId, .jsonLines = accountLines});
  LocalGoogleProvider::Install(engine, {.dataDir = dataDir, .jsonLines = accountLines});
  LocalShareProvider::Install(engine,
                              {.clipboard = engine.services().Get<Clipboard>(),
                               .forced = options.share ? std::optional<bool>(*options.share == "shared") : std::nullopt,
                               .jsonLines = options.headless || options.share ? &std::cout : nullptr});
  // One game per data folder listens for the links other programs hand over.
  std::string error;
  std::string socketPath = LinkSocket::PathFor(dataDir, &error);
  std::unique_ptr<LinkSocket> socket = socketPath.empty() ? nullptr : LinkSocket::Listen(socketPath, &error);
  if (!socket) log.Warning(error + "; links opened while the game runs cannot reach it");
  LocalDeepLinks::Install(engine, options.link.value_or(""), std::move(socket));
}

// Where the leaderboard is: the room service named on the command line; else this
// machine's own, which only a player's request starts when none answers; headless and
// unnamed, none, so that runs for tests never meet a service nor write into its boards.
// `quitting` (which outlives the leaderboard) ends a search still running at quit.
RoomLeaderboard::FindService LeaderboardServiceFinder(const CommandLine& options, const std::atomic<bool>& quitting) {
  const std::optional<std::string> server = options.server;
  const bool headless = options.headless;
  return [server, headless, &quitting](bool mayStart) -> std::optional<net::Endpoint> {
    if (server) return net::Endpoint::Parse(*server);
    if (headless) return std::nullopt;
    const net::Endpoint local{"127.0.0.1", net::RegionTable{}.localPort};
    const net::ServiceLocator::Options search{.stop = &quitting};
    if (!mayStart) {
      if (!net::ServiceLocator::ProbeServer(local, search.probeTimeoutMs, search.stop)) return std::nullopt;
      return local;
    }
    const auto started = net::ServiceLocator::EnsureLocalServer(local.port, search);
    if (!started.directory) return std::nullopt;
    return started.directory->defaultEndpoint;
  };
}

}  // namespace

int RunGame(const CommandLine& options) {
  Log log;
  std::string dataDir = options.dataDir.value_or(DataFolder::DefaultPath());
  std::string error;
  auto home = DataHome::Open(dataDir, log, &error);
  if (!home) {
    log.Error(error);
    return 1;
  }
  ShutdownSignal::Install();
  // The game's sounds need nothing of the window or the device: they are drawn on
  // another core while the window and its GL driver load.
  std::future<SoundBank> sounds = std::async(std::launch::async, &SoundBank::Effects);

  // Everything the engine's objects point at is made first, so that it outlives them.
  std::unique_ptr<Window> window;
  if (!options.headless) {
    window = Window::Open(OpeningSize(options, *home->prefs), &error);
    if (!window) {
      log.Error("Cannot open the game window (" + error + "); use --headless to run without one");
      return 1;
    }
  }
  std::unique_ptr<CanvasBackend> canvasBackend;
  if (window) canvasBackend = GlCanvasBackend::Create(&error);
  if (!canvasBackend) {
    if (window) log.Error("The UI cannot draw (" + error + "); it runs without pictures");
    canvasBackend = std::make_unique<NullCanvasBackend>();
  }
  auto audio = AudioDevice::Open(!options.headless, log.Printer());
  DataFolder folder(dataDir, log.Printer(Log::Level::Warning));
  // Pictures come from outside: the body is capped before it fills memory.
  HttpClient http(HttpClient::Options{.timeoutSeconds = DataStorage::kDownloadTimeoutSeconds,
                                      .maxBodyBytes = DataStorage::kMaxDownloadBytes});
  HttpPump httpPump(http);
  std::string assets = AssetsPath();
  GameSettings settings = GameSettings::LoadFile(assets + "/settings.json", log);
  // What the modes rely on of the designer's files is checked once, here: a broken rule
  // stops the game with the file and the field named, rather than a mode failing later.
  CustomGameDesign customGame;
  std::vector<std::string> designProblems = DesignProblems(settings, assets, log, customGame);
  if (!designProblems.empty()) {
    for (const std::string& problem : designProblems) log.Error(problem);
    return 2;
  }
  std::optional<TurnRecord> keptTurn;
  if (options.replay && !(keptTurn = ReadKeptTurn(*options.replay, log))) return 2;
  SceneConfig config = SceneConfig::LoadShipped(log);

  // Set at quit, so that searches for a service end then rather than at their timeouts.
  std::atomic<bool> quitting{false};
  Engine engine(Engine::Options{.seed = options.seed, .logSink = {}});
  engine.application().SetSystemLanguages(DetectSystemLanguages());
  std::shared_ptr<SimulatedClock> clock;
  if (options.clock) {
    clock = std::make_shared<SimulatedClock>(options.clock->utcTicks, options.clock->offsetSeconds);
    engine.application().SetClock(clock);
  }
  engine.AddSystem(httpPump);
  engine.services().Provide<PreferencesStore>(home->prefs.get());
  engine.services().Provide<DataFolder>(&folder);
  engine.services().Provide<HttpClient>(&http);
  Input& input = InputSystem::Install(engine, {.useSdl = window != nullptr}).input();
  // Headless, the screens are laid out on a portrait phone's screen, so that buttons
  // stand where a script can press them.
  if (!window) input.SetScreenSize(kHeadlessWidth, kHeadlessHeight);
  PhysicsWorld::Install(engine);
  std::unique_ptr<Renderer> renderer = Renderer::Install(engine, window.get());
  if (window) {
    std::string gpu = window->rendererName();
    log.Info("OpenGL renderer: " + gpu);
    if (gpu.find("llvmpipe") != std::string::npos || gpu.find("softpipe") != std::string::npos) {
      log.Info("Software OpenGL: quality is held at level 2 to keep the frame rate");
      renderer->SetQualityCeiling(2);
    }
  }
  // After the renderer: the UI draws over the 3D scene.
  CanvasSystem::Install(engine, *canvasBackend);
  SoundBank bank = sounds.get();
  bank.AddMusic(audio->hasDevice());
  InstallSound(engine, *audio, std::move(bank));
  // The local advertising provider; headless runs and forced outcomes report each show
  // on stdout for whoever drives the game.
  HouseAdsProvider::Install(
      engine, {.folder = assets + "/ads",
               .forced = options.ads ? *HouseAdsProvider::ForcedNamed(*options.ads) : HouseAdsProvider::Forced::None,
               .jsonLines = options.headless || options.ads ? &std::cout : nullptr});
  InstallSocialServices(engine, options, dataDir, assets);
  // The analytics library of this machine writes into the data folder and, headless, on stdout.
  LocalAnalytics::Install(engine, {.dataFolder = dataDir, .jsonLines = options.headless ? &std::cout : nullptr});
  RoomLeaderboard::Install(engine, {.findService = LeaderboardServiceFinder(options, quitting),
                                    .dataFolder = dataDir,
                                    .gameVersion = config.version});
  LaunchOptions launch;
  // A window the bot plays unattended reports its matches as a headless game does, so a
  // script driving two windows can follow them.
  const bool unattended =
      options.online.autopilotGiven && options.online.autopilot == OnlineOptions::Autopilot::Bot;
  launch.jsonLines = options.headless || unattended ? &std::cout : nullptr;
  launch.demoTable = options.demoTable;
  launch.playBot = options.play == CommandLine::PlayMode::Bot;
  launch.playFake = options.play == CommandLine::PlayMode::Fake;
  if (options.play == CommandLine::PlayMode::Online) {
    if (!RoomServiceSetup::Install(engine, options.server, assets + "/regions.json", &error)) {
      log.Error(error);
      return 2;
    }
    launch.playOnline = true;
    launch.onlineJoin = options.join;
    launch.onlineVersion = MatchVersion(assets, config.version);
    launch.onlineLines = &std::cout;
    const auto& dynamic = settings.multiplayer.dynamicLevels;
    // The streamed driver plays the levels that stream; the host's level is one of them.
    launch.onlineLevel = options.level.value_or(dynamic.empty() ? 0 : dynamic.front());
  }
  if (!launch.playOnline) {
    launch.onlineVersion = MatchVersion(assets, config.version);
    launch.installRoomService = [server = options.server, regions = assets + "/regions.json"](Engine& e) {
      RoomServiceSetup::Install(e, server, regions);
    };
  }
  if (options.headless || unattended) launch.machineLines = &std::cout;
  launch.autopilot = unattended;
  launch.layout = options.layout.value_or(0);
  launch.rounds = options.rounds.value_or(3);
  launch.checkers = options.checkers.value_or(8);
  launch.customGame = std::move(customGame);
  launch.keptTurn = std::move(keptTurn);
  RegisterGameScenes(engine, config, settings, launch);
  engine.scenes().LoadSceneAsync(0);

  // A headless game that meets another through the room service keeps to its clocks.
  FrameLoop::Options loopOptions{options.frames, options.screenshot, options.realSpeed, {}, {}};
  std::unique_ptr<UiScriptRunner> script;
  if (!options.uiSteps.empty()) script = std::make_unique<UiScriptRunner>(engine, options.uiSteps, std::cerr);
  // Machine mode: what is shown is told on stdout.
  std::unique_ptr<ScreenReporter> screens;
  std::unique_ptr<ChallengeResultReporter> results;
  std::unique_ptr<TutorialReporter> tutorial;
  std::unique_ptr<RewardReporter> rewards;
  if (options.headless) {
    screens = std::make_unique<ScreenReporter>(engine, std::cout);
    results = std::make_unique<ChallengeResultReporter>(engine, std::cout);
    tutorial = std::make_unique<TutorialReporter>(engine, std::cout);
    rewards = std::make_unique<RewardReporter>(engine, std::cout);
  }
  if (script) loopOptions.beforeFrame = [&] { script->BeforeFrame(); };
  // A forced outcome prints its lines in the window too: whoever reads them (the
  // invitation a guest's --link needs) hears them at the end of their frame.
  const bool linesOnStdout = options.headless || options.ads || options.consent || options.share || unattended;
  if (script || screens || results || rewards || clock || linesOnStdout)
    loopOptions.afterFrame = [&](float dt) {
      if (clock) clock->Advance(dt);
      if (screens) screens->AfterFrame();
      if (results) results->AfterFrame();
      if (tutorial) tutorial->AfterFrame();
      if (rewards) rewards->AfterFrame();
      // Whoever reads the lines through a pipe hears each frame's at its end.
      if (linesOnStdout) std::cout.flush();
      if (!script) return true;
      script->AfterFrame(dt);
      return !script->done();
    };
  FrameLoop loop(engine, audio.get(), window.get(), renderer.get(), loopOptions);
  loop.Run();
  if (script && !engine.quitRequested()) script->Stopped("the frames ran out before the script's end");
  // The size the player left the window at opens the next run; a size given on the
  // command line is for that run only.
  if (window && !options.window) {
    Window::Area left = window->size();
    WindowSize{left.width, left.height}.Save(*home->prefs);
  }
  // The normal quit path: components hear the quit (the data is saved when auto-save
  // is set), then the store flushes as it closes.
  quitting = true;
  engine.Shutdown();
  home->prefs->Flush();
  return script && script->failed() ? 1 : 0;
}

}  // namespace dd
