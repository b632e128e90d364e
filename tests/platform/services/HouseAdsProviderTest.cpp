/*
 * Runs house advertisements from a catalogue and pictures on disk, and checks when they are ready,
 * how they end and what the listener, the presenter and the JSON lines are told. The fixture
 * writes a small folder for each test, and a provider is installed on the engine, given its
 * listener and presenter, and then initialised. Show puts an advertisement up, button presses and
 * elapsed time decide its result, and the listener hears that result on a later frame, which is
 * why the tests step the engine before comparing. The catalogue's parser and the folder shipped
 * with the game are tested at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/services/HouseAdPresenter.h"
#include "platform/services/HouseAdsProvider.h"
#include "platform/storage/ImageCodec.h"

namespace dd {
namespace {

struct Heard : AdvertisingListener {
  std::vector<std::pair<std::string, ShowResult>> finished;
  std::vector<std::string> started, errors;
  void OnAdsFinished(const std::string& p, ShowResult r) override { finished.emplace_back(p, r); }
  void OnAdsStarted(const std::string& p) override { started.push_back(p); }
  void OnAdsError(const std::string& m) override { errors.push_back(m); }
};

struct Drawn : HouseAdPresenter {
  int presented = 0, dismissed = 0, banners = 0;
  void PresentAd(HouseAdsProvider&) override { ++presented; }
  void DismissAd() override { ++dismissed; }
  void PresentBanner(std::shared_ptr<const Texture> t) override { banners += t && !t->empty(); }
  // Counts down without a check, so a dismissal with no banner up would leave the count negative
  // and show in a test.
  void DismissBanner() override { --banners; }
};

// A folder of its own per test: a catalogue, two good pictures, a broken one and a
// placement whose picture is missing.
class HouseAdsTest : public ::testing::Test {
 protected:
  HouseAdsTest() : engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}) {
    // The folder is named after the running test, so tests running side by side do not share
    // files. Removing it first clears what an interrupted run may have left.
    folder = std::filesystem::temp_directory_path() /
             ("house-ads-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Texture t(8, 4);
    auto png = ImageCodec::EncodePng(t);
    for (const char* name : {"good.png", "strip.png"}) Write(name, std::string(png.begin(), png.end()));
    // The hex escape ends at P, which is no hex digit. The file starts like a PNG but cannot be
    // decoded, so this placement fails for its content while "Missing" fails for want of a file.
    Write("broken.png", "\x89PNG not really");
    Write("catalogue.json", R"({"defaultPlacement": "inter", "placements": [
      {"placement": "Bottom", "kind": "banner", "creative": "strip.png"},
      {"placement": "Video", "kind": "video", "creative": "good.png", "seconds": 5},
      {"placement": "inter", "kind": "interstitial", "creative": "good.png", "seconds": 2},
      {"placement": "Broken", "kind": "video", "creative": "broken.png"},
      {"placement": "Missing", "kind": "interstitial", "creative": "gone.png"}]})");
  }
  ~HouseAdsTest() override { std::filesystem::remove_all(folder); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  // Returns a provider that is ready for use. A test that needs the time before initialisation has
  // to install its own.
  HouseAdsProvider& Provider(HouseAdsProvider::Forced forced = HouseAdsProvider::Forced::None) {
    auto& p = HouseAdsProvider::Install(engine, {.folder = folder.string(), .forced = forced, .jsonLines = &lines});
    p.SetListener(&heard);
    p.SetPresenter(&drawn);
    p.Initialize("", true);
    return p;
  }
  void Frames(float seconds) {
    // The slack of 1e-4 absorbs the rounding of the summed steps, so that Frames(2.0f) runs 60
    // frames and not 61.
    for (float t = 0; t + 1e-4f < seconds; t += 1.0f / 30) engine.Frame(1.0f / 30);
  }
  using Outcomes = std::vector<std::pair<std::string, ShowResult>>;

  std::filesystem::path folder;
  Engine engine;
  std::ostringstream lines;
  Heard heard;
  Drawn drawn;
};

TEST_F(HouseAdsTest, AForcedOutcomeAnswersEveryShowOnALaterFrameWithAnAdLine) {
  struct Case {
    HouseAdsProvider::Forced forced;
    bool ready;
    ShowResult result;
    const char* outcome;
  };
  const std::vector<Case> cases = {
      {HouseAdsProvider::Forced::Finish, true, ShowResult::Finished, "finished"},
      {HouseAdsProvider::Forced::Skip, true, ShowResult::Skipped, "skipped"},
      {HouseAdsProvider::Forced::Fail, true, ShowResult::Failed, "failed"},
      {HouseAdsProvider::Forced::NeverReady, false, ShowResult::Failed, "failed"},
  };
  // Each case has an engine, an output stream and a listener of its own, so no result or line is
  // carried over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    Engine own(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
    std::ostringstream out;
    Heard listener;
    auto& p = HouseAdsProvider::Install(own, {.folder = folder.string(), .forced = c.forced, .jsonLines = &out});
    EXPECT_FALSE(p.IsReady("Video")) << "nothing is ready before initialisation";
    p.SetListener(&listener);
    p.Initialize("", true);
    EXPECT_EQ(p.IsReady("Video"), c.ready);
    // The empty id stands for the default placement, here "inter", and readiness follows the
    // forced outcome for it too.
    EXPECT_EQ(p.IsReady(""), c.ready);
    p.Show("Video");
    EXPECT_TRUE(listener.finished.empty()) << "never from inside Show";
    own.Frame(1.0f / 30);
    EXPECT_EQ(listener.finished, (Outcomes{{"Video", c.result}}));
    // The line is searched for separate pieces, so the order of its fields does not matter.
    EXPECT_NE(out.str().find(std::string(R"("event":"ad")")), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(std::string(R"("outcome":")") + c.outcome + "\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(R"("placement":"Video")"), std::string::npos) << out.str();
  }
}

TEST_F(HouseAdsTest, AMissingOrBrokenCreativeOrUnknownPlacementFails) {
  HouseAdsProvider& p = Provider();
  // "Bottom" has a good picture, but it is a banner and Show refuses it. The frame after each Show
  // delivers that failure before the next request.
  for (const char* placement : {"Broken", "Missing", "Nowhere", "Bottom"}) {
    p.Show(placement);
    engine.Frame(1.0f / 30);
  }
  EXPECT_EQ(heard.finished, (Outcomes{{"Broken", ShowResult::Failed},
                                      {"Missing", ShowResult::Failed},
                                      {"Nowhere", ShowResult::Failed},
                                      {"Bottom", ShowResult::Failed}}));
  EXPECT_EQ(drawn.presented, 0);
}

TEST_F(HouseAdsTest, AVideoCountsDownOnRealTimeAndEndsAsThePlayerChose) {
  HouseAdsProvider& p = Provider();
  // Stops game time, so the countdown below can move only if it runs on real time.
  engine.SetTimeScale(0.0f);
  // Skip before the end, the back key before the end, Close at the end, the back key at the end.
  p.Show("Video");
  EXPECT_EQ(heard.started, std::vector<std::string>{"Video"});
  EXPECT_EQ(drawn.presented, 1);
  Frames(2.0f);
  // 5 seconds less 2 leaves 3; the tolerance is a little more than one frame of 0.033.
  EXPECT_NEAR(p.secondsLeft(), 3.0f, 0.05f) << "a paused game does not stop the countdown";
  EXPECT_TRUE(p.canSkip());
  p.PressClose();  // no Close before the end
  EXPECT_TRUE(p.showing());
  p.PressSkip();
  // The advertisement is gone as soon as Skip is pressed; the frame after it gives the result time
  // to arrive before the next Show.
  EXPECT_FALSE(p.showing());
  EXPECT_EQ(drawn.dismissed, 1);

  engine.Frame(1.0f / 30);
  p.Show("Video");
  Frames(1.0f);
  // After one second of five, the back key counts as a skip, the second Skipped in the list at the
  // end.
  p.PressBack();
  engine.Frame(1.0f / 30);

  p.Show("Video");
  // A tenth of a second past the 5 second countdown, so Skip is no longer offered and Close works.
  Frames(5.1f);
  EXPECT_FALSE(p.canSkip());
  p.PressSkip();  // no Skip once watched
  EXPECT_TRUE(p.showing());
  p.PressClose();
  engine.Frame(1.0f / 30);

  p.Show("Video");
  Frames(5.1f);
  // The same key as in the second round, but pressed after the end, so the result is Finished.
  p.PressBack();
  engine.Frame(1.0f / 30);
  EXPECT_EQ(heard.finished, (Outcomes{{"Video", ShowResult::Skipped},
                                      {"Video", ShowResult::Skipped},
                                      {"Video", ShowResult::Finished},
                                      {"Video", ShowResult::Finished}}));
}

TEST_F(HouseAdsTest, AnInterstitialClosesOnlyAfterItsWaitUnderItsOwnPlacementId) {
  HouseAdsProvider& p = Provider();
  // Asks for the default placement by an empty id; the result at the end must carry the resolved
  // name "inter".
  p.Show("");
  EXPECT_EQ(p.defaultPlacement(), "inter");
  EXPECT_FALSE(p.canSkip()) << "an interstitial has no Skip";
  p.PressBack();
  p.PressClose();
  Frames(1.5f);
  EXPECT_TRUE(p.showing()) << "neither Close nor the back key before the wait is over";
  // 1.5 and 0.6 make 2.1 seconds, just past the wait of 2 seconds in the catalogue. The presses
  // made earlier were dropped, not remembered, so the back key has to be pressed again.
  Frames(0.6f);
  p.PressBack();
  engine.Frame(1.0f / 30);
  EXPECT_EQ(heard.finished, (Outcomes{{"inter", ShowResult::Finished}}));
}

TEST_F(HouseAdsTest, OneAdvertisementAtATimeAndNothingBeforeInitialisation) {
  // Installed by hand because Provider() would initialise it at once, and the first Show here must
  // come before that.
  auto& p = HouseAdsProvider::Install(engine, {.folder = folder.string()});
  p.SetListener(&heard);
  p.SetPresenter(&drawn);
  p.Show("Video");
  engine.Frame(1.0f / 30);
  p.Initialize("", true);
  p.Show("Video");
  p.Show("inter");
  engine.Frame(1.0f / 30);
  // The failure of "Video" belongs to the Show before initialisation. The second "Video" is still
  // up and has no result yet, and it is what makes "inter" fail.
  EXPECT_EQ(heard.finished, (Outcomes{{"Video", ShowResult::Failed}, {"inter", ShowResult::Failed}}));
  EXPECT_TRUE(p.showing()) << "the first stays up";
  EXPECT_EQ(drawn.presented, 1);
}

TEST_F(HouseAdsTest, TheBannerIsShownOnlyForABannerPlacementAndSaysSo) {
  HouseAdsProvider& p = Provider();
  // "Video" exists and its picture is good, but its kind is not banner, so nothing is shown.
  p.ShowBanner("Video", AdvertisingService::BannerPosition::BottomCenter);
  EXPECT_EQ(drawn.banners, 0);
  p.ShowBanner("Bottom", AdvertisingService::BannerPosition::BottomCenter);
  EXPECT_EQ(drawn.banners, 1);
  EXPECT_TRUE(p.bannerShown());
  EXPECT_NE(lines.str().find(R"("outcome":"banner")"), std::string::npos);
  p.HideBanner();
  // The second call finds no banner and must not reach the presenter, or the count would drop to
  // -1.
  p.HideBanner();
  EXPECT_EQ(drawn.banners, 0);
}

TEST(HouseAdCatalogue, BrokenCataloguesAreRefusedWithAReason) {
  // Each text is paired with a word that its error message must contain, so a catalogue refused
  // for the wrong reason fails the test too. The empty text is not JSON at all, while "[]" is
  // valid JSON without placements.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"", "JSON"},
      {"[]", "placements"},
      {R"({"placements": [3]})", "object"},
      {R"({"placements": [{"placement": "a", "kind": "poster", "creative": "a.png"}]})", "kind"},
      {R"({"placements": [{"placement": "a", "kind": "video", "creative": "../../etc/a.png"}]})", "inside"},
      {R"({"placements": [{"placement": "a", "kind": "video", "creative": "a.png", "seconds": -1}]})", "seconds"},
      {R"({"placements": [{"placement": "a", "kind": "video", "creative": "a.png", "seconds": "5"}]})", "seconds"},
      {R"({"defaultPlacement": "b", "placements": [{"placement": "a", "kind": "video", "creative": "a.png"}]})",
       "defaultPlacement"},
  };
  for (auto [text, reason] : cases) {
    std::string error;
    EXPECT_FALSE(HouseAdCatalogue::Parse(text, &error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << text << " -> " << error;
  }
  std::string error;
  auto ok = HouseAdCatalogue::Parse(
      R"({"defaultPlacement": "a", "placements": [{"placement": "a", "kind": "video", "creative": "a.png"}]})", &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->Find("")->placement, "a");
  // The entry gives no seconds, so this is the default length.
  EXPECT_FLOAT_EQ(ok->Find("a")->seconds, 5.0f);

  // A folder without a catalogue: nothing is ever ready, nothing crashes.
  Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  auto& p = HouseAdsProvider::Install(engine, {.folder = "/nonexistent/house-ads"});
  p.Initialize("", true);
  EXPECT_FALSE(p.IsReady(""));
  EXPECT_FALSE(p.IsReady("RewardedAds"));
}

TEST(HouseAdCatalogue, TheShippedFolderHasEveryPlacementTheGameAsksFor) {
  Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  // DD_SOURCE_DIR is joined to the literal as a string, so the test finds the real assets whatever
  // directory it is started from.
  auto& p = HouseAdsProvider::Install(engine, {.folder = std::string(DD_SOURCE_DIR) + "/assets/ads"});
  p.Initialize("", true);
  Heard heard;
  Drawn drawn;
  p.SetListener(&heard);
  p.SetPresenter(&drawn);
  for (const char* placement : {"", "RewardedAds"}) {
    EXPECT_TRUE(p.IsReady(placement)) << placement;
    p.Show(placement);
    EXPECT_TRUE(p.showing()) << "the picture of " << placement << " decodes";
    // Two presses serve both kinds. A video ends as skipped at the first; an interstitial ignores
    // it and closes at the second, after the long frame has used up its wait. Either way the
    // screen is free for the next placement.
    p.PressBack();
    engine.Frame(100.0f);
    p.PressBack();
  }
  p.ShowBanner("InGameAds", AdvertisingService::BannerPosition::BottomCenter);
  // The fixture's counter goes up just for a picture that is not empty, so this also shows that
  // the banner's file was decoded.
  EXPECT_EQ(drawn.banners, 1);
}

}  // namespace
}  // namespace dd
