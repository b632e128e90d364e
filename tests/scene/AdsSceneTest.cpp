// Advertising in the real game scene, headless: the scene carries the controller with
// the designer's values and the overlay, and the house ads answer as they are told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/services/HouseAdsProvider.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/GameScene.h"
#include "services/AdsController.h"
#include "shell/GameSettings.h"
#include "ui/UIAdBanner.h"
#include "ui/UIAdOverlay.h"
#include "ui/UITextButton.h"

using namespace dd;

namespace {

// Runs the game scene without a window. The engine is lent the preferences, canvas and stream, so
// they are declared before it and outlive it. The destructor calls Shutdown while all the members
// still exist.
struct GameRun {
  Log quiet{[](Log::Level, const std::string&) {}};
  GameSettings settings;
  MemoryPreferences prefs;
  NullCanvasBackend canvas;
  std::ostringstream lines;
  Engine engine{Engine::Options{.seed = 3, .logSink = [](Log::Level, const std::string&) {}}};
  std::unique_ptr<Renderer> renderer;
  Input* input = nullptr;

  // The services go in before the scene loads, so they are in place when its objects start. With
  // no forced outcome no provider is installed here, yet the reload test finds one in the services
  // once the scene has run.
  explicit GameRun(std::optional<HouseAdsProvider::Forced> forced) {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    engine.services().Provide<PreferencesStore>(&prefs);
    input = &InputSystem::Install(engine, {.useSdl = false}).input();
    input->SetScreenSize(720, 1280);
    PhysicsWorld::Install(engine);
    renderer = Renderer::Install(engine, nullptr);
    CanvasSystem::Install(engine, canvas);
    if (forced)
      HouseAdsProvider::Install(engine,
                                {.folder = DD_SOURCE_DIR "/assets/ads", .forced = *forced, .jsonLines = &lines});
    RegisterGameScenes(engine, SceneConfig{}, settings, {});
    engine.scenes().LoadSceneAsync(0);
    Frames(1.0f);
  }
  ~GameRun() { engine.Shutdown(); }
  void Frames(float seconds) {
    // The small margin keeps float rounding from adding a frame: 0.2 seconds gives 6 frames and
    // 0.5 gives 15.
    for (float t = 0; t + 1e-4f < seconds; t += 1.0f / 30) engine.Frame(1.0f / 30);
  }
};

TEST(AdsScene, TheGameSceneShowsTheBannerAndARewardedVideoThePlayerSkips) {
  GameRun run(std::nullopt);
  auto* ads = run.engine.FindObjectOfType<AdsController>();
  auto* overlay = run.engine.FindObjectOfType<UIAdOverlay>();
  ASSERT_TRUE(ads && overlay);
  EXPECT_EQ(ads->settings.rewardedPlacement, "RewardedAds") << "the designer's values";
  EXPECT_FALSE(ads->settings.configured()) << "the shipped id is the placeholder";
  // The hub's start initialises the advertising: nobody else calls Init.
  run.Frames(0.2f);
  EXPECT_TRUE(overlay->banner->shown());
  EXPECT_GT(run.engine.services().Get<CanvasSystem>()->bottomInset(), 0.0f);

  std::vector<ShowResult> got;
  ads->ShowRewardVideo([&](ShowResult r) { got.push_back(r); });
  run.Frames(0.5f);
  ASSERT_TRUE(overlay->show());
  // Corners 0 and 2 lie diagonally, so their mean is the middle of the button: (600, 1200) and
  // (700, 1260) would give (650, 1230). The tap then travels through the input system instead of
  // calling the button directly.
  auto corners = RectTransform::Ensure(overlay->skipButton->gameObject()).GetWorldCorners();
  Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  run.input->Push(InputEvent::Down(0, centre));
  run.input->Push(InputEvent::Up(0, centre));
  run.Frames(0.2f);
  // Comparing the whole list also shows that the callback ran exactly once.
  EXPECT_EQ(got, std::vector<ShowResult>{ShowResult::Skipped});
  EXPECT_FALSE(overlay->show());
}

TEST(AdsScene, AForcedOutcomeAnswersEveryShowAndPrintsItsAdLine) {
  struct Case {
    HouseAdsProvider::Forced forced;
    ShowResult result;
    bool banner;
    const char* line;  // none: nothing is shown, so nothing is printed
  };
  // Fail still has its banner and prints a line, while NeverReady prints nothing. Both answer
  // Failed, so the trace name alone does not tell them apart.
  const std::vector<Case> cases = {
      {HouseAdsProvider::Forced::Finish, ShowResult::Finished, true, R"("outcome":"finished")"},
      {HouseAdsProvider::Forced::Skip, ShowResult::Skipped, true, R"("outcome":"skipped")"},
      {HouseAdsProvider::Forced::Fail, ShowResult::Failed, true, R"("outcome":"failed")"},
      {HouseAdsProvider::Forced::NeverReady, ShowResult::Failed, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ShowResultName(c.result));
    // A new run for each case brings its own provider and an empty stream, so a line found below
    // belongs to this outcome.
    GameRun run(c.forced);
    auto* ads = run.engine.FindObjectOfType<AdsController>();
    ASSERT_TRUE(ads);
    ads->Init();
    std::vector<ShowResult> got;
    ads->ShowRewardVideo([&](ShowResult r) { got.push_back(r); });
    run.Frames(0.2f);
    EXPECT_EQ(got, std::vector<ShowResult>{c.result});
    std::string out = run.lines.str();
    EXPECT_EQ(out.find(R"("placement":"InGameAds","outcome":"banner")") != std::string::npos, c.banner) << out;
    if (c.line) {
      // The two pieces join into one unbroken text, so the outcome must directly follow the
      // placement in the printed line.
      EXPECT_NE(out.find(std::string(R"("placement":"RewardedAds",)") + c.line), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
  }
}

TEST(AdsScene, ReloadingTheSceneFailsTheShownAdvertisementAndTheNextDrawsOnTheNewOverlay) {
  GameRun run(std::nullopt);
  auto* ads = run.engine.FindObjectOfType<AdsController>();
  ASSERT_TRUE(ads);
  ads->Init();
  std::vector<ShowResult> got;
  ads->ShowRewardVideo([&](ShowResult r) { got.push_back(r); });
  run.Frames(0.2f);
  auto* provider = run.engine.services().Get<HouseAdsProvider>();
  ASSERT_TRUE(provider && provider->showing());
  // The load destroys the old scene's objects and leaves the plain pointer unusable, while the Ref
  // can still be asked whether its object lives. The provider is a service and keeps its address
  // across the load.
  Ref<AdsController> old(ads);
  run.engine.scenes().LoadSceneAsync(1);
  run.Frames(0.5f);
  EXPECT_FALSE(provider->showing()) << "nothing can close it any more";
  EXPECT_EQ(got, std::vector<ShowResult>{}) << "its controller went with the old scene";

  auto* again = run.engine.FindObjectOfType<AdsController>();
  auto* overlay = run.engine.FindObjectOfType<UIAdOverlay>();
  EXPECT_FALSE(old) << "the old scene's controller is gone";
  ASSERT_TRUE(again && overlay);
  // The provider outlives the scene, so it has to be given the new overlay before another
  // advertisement can be drawn.
  EXPECT_EQ(provider->presenter(), overlay);
  again->Init();
  run.Frames(0.2f);
  EXPECT_TRUE(overlay->banner->shown()) << "the banner is up again on the new scene";
  again->ShowRewardVideo([&](ShowResult r) { got.push_back(r); });
  run.Frames(0.2f);
  EXPECT_TRUE(overlay->show());
  overlay->OnBackClicked();
  run.Frames(0.2f);
  // The first show added nothing to the list, so this single entry belongs to the second one,
  // closed by the back click.
  EXPECT_EQ(got, std::vector<ShowResult>{ShowResult::Skipped});
}

}  // namespace
