/*
 * Drives the advertisement controller against a scripted network, so that no real advertising
 * service is needed. A test makes a request, the fake network records what it was told to show,
 * and the test then sends the outcome itself, which puts the time between showing and answering
 * under its control. Network, controller and an in-memory preference store hang on one engine: the
 * store carries the count behind rate requests, and frames move the banner wait and the watchdog
 * forward. The services must be provided before the controller is initialised, which the fixture
 * does ahead of each test body.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/storage/MemoryPreferences.h"
#include "services/AdsController.h"

namespace dd {
namespace {

// An advertising network under the test's hand: what is ready, what was shown, and the
// reports it sends when the test says so.
class FakeAdvertising : public AdvertisingService {
 public:
  // All three placements start out ready, so a test of an unready one has to clear or erase it
  // first.
  std::set<std::string> ready{"video", "RewardedAds", "InGameAds"};
  std::vector<std::string> shows;
  std::vector<std::string> banners;
  std::string initializedWith;
  bool testModeGiven = false;
  AdvertisingListener* listener = nullptr;

  void Initialize(const std::string& gameId, bool testMode) override {
    initialized = true;
    initializedWith = gameId;
    testModeGiven = testMode;
  }
  bool isInitialized() const override { return initialized; }
  void SetListener(AdvertisingListener* l) override { listener = l; }
  std::string defaultPlacement() const override { return "video"; }
  // An empty name stands for "video" here and in Show, so readiness and the recorded shows agree
  // on one spelling.
  bool IsReady(const std::string& placement) const override {
    return ready.count(placement.empty() ? "video" : placement) > 0;
  }
  void Show(const std::string& placement) override { shows.push_back(placement.empty() ? "video" : placement); }
  void ShowBanner(const std::string& placement, BannerPosition position) override {
    banners.push_back(placement);
    bottom = position == BannerPosition::BottomCenter;
  }
  void HideBanner() override {}
  // The listener runs inside this call, so a test can check the effect on the next line. Without a
  // listener the report is dropped.
  void Report(const std::string& placement, ShowResult result) {
    if (listener) listener->OnAdsFinished(placement, result);
  }

  bool initialized = false;
  bool bottom = false;
};

class AdsControllerTest : public ::testing::Test {
 protected:
  AdsControllerTest() : engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}) {
    engine.services().Provide<AdvertisingService>(&network);
    engine.services().Provide<PreferencesStore>(&prefs);
    ads = &AdsController::AddTo(engine, {});
    ads->Init();
    engine.Frame(1.0f / 30);
  }
  void Frames(float seconds) {
    // The small tolerance absorbs rounding in the summed steps. Frames(1.0f) runs 30 frames;
    // without it a sum just under 1.0 would add a 31st.
    for (float t = 0; t + 1e-4f < seconds; t += 1.0f / 30) engine.Frame(1.0f / 30);
  }
  // One rate request that the network finishes whenever it shows; true when it showed.
  bool RateRequest(ShowResult outcome = ShowResult::Finished) {
    // Whether something was shown is read from the growth of the network's record, not from the
    // controller. A request that shows must hold its callback until the report, and one that does
    // not must run it at once, so both paths end with exactly one call.
    size_t before = network.shows.size();
    int calls = 0;
    ads->ShowFullScreenAdsWithRate([&] { ++calls; });
    bool shown = network.shows.size() > before;
    if (shown) {
      EXPECT_EQ(calls, 0) << "the caller waits for the advertisement";
      network.Report("video", outcome);
    }
    EXPECT_EQ(calls, 1) << "the callback runs exactly once";
    return shown;
  }

  // Network and store are declared before the engine and so destroyed after it, because the engine
  // was handed their addresses.
  FakeAdvertising network;
  MemoryPreferences prefs;
  Engine engine;
  AdsController* ads = nullptr;
};

TEST_F(AdsControllerTest, InitListensInitialisesAndShowsTheBannerOnceItIsReady) {
  EXPECT_EQ(network.listener, ads);
  EXPECT_TRUE(network.testModeGiven);
  EXPECT_TRUE(network.banners.size() == 1 && network.bottom) << "ready at once: shown at once, at the bottom";

  // A banner that is not ready yet is asked for again, on real time even while paused.
  FakeAdvertising late;
  late.ready.clear();
  Engine second(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  second.services().Provide<AdvertisingService>(&late);
  AdsController::Settings s;
  s.googlePlayId = "1234567";
  s.testMode = false;
  AdsController& controller = AdsController::AddTo(second, s);
  controller.Init();
  controller.Init();  // a second Init starts no second wait
  EXPECT_EQ(late.initializedWith, "1234567");
  EXPECT_FALSE(late.testModeGiven);
  // At scale zero a wait counted in game time would never end. Sixty frames of 1/30 s give two
  // unscaled seconds before the placement becomes ready and two more after it.
  second.SetTimeScale(0.0f);
  for (int i = 0; i < 60; ++i) second.Frame(1.0f / 30);
  EXPECT_TRUE(late.banners.empty());
  late.ready.insert("InGameAds");
  for (int i = 0; i < 60; ++i) second.Frame(1.0f / 30);
  // The single entry proves two things: asking stops after the first show, and the repeated Init
  // added no banner of its own.
  EXPECT_EQ(late.banners, std::vector<std::string>{"InGameAds"});
}

TEST_F(AdsControllerTest, FirstRateRequestCountsOneAndLetsTheCallerOnAtOnce) {
  EXPECT_FALSE(RateRequest());
  EXPECT_EQ(prefs.GetInt(AdsController::COUNT_KEY), 1) << "stored at once";
  EXPECT_TRUE(network.shows.empty());
}

// The threshold is the count at which a request shows. At 0.3333 it is 3: counts 1 and 2 pass,
// count 3 shows, and the finished show puts the count back to 0, so the pattern repeats. A rate
// above 1 still gives 1, while zero, negative and NaN rates give 0, which means no request shows.
TEST_F(AdsControllerTest, RateDecidesWhichRequestsShow) {
  struct Case {
    float rate;
    int threshold;
    std::vector<bool> shows;  // six requests in a row, each shown one finished
  };
  const std::vector<Case> cases = {
      {0.3333f, 3, {false, false, true, false, false, true}},
      {0.5f, 2, {false, true, false, true, false, true}},
      {1.0f, 1, {true, true, true, true, true, true}},
      {4.0f, 1, {true, true, true, true, true, true}},
      {0.0f, 0, {false, false, false, false, false, false}},
      {-1.0f, 0, {false, false, false, false, false, false}},
      {std::nanf(""), 0, {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate));
    ads->settings.fullScreenAdsRate = c.rate;
    // The cases share one controller and one store, so a count left by the previous rate would
    // shift the pattern.
    ads->SetCount(0);
    EXPECT_EQ(ads->threshold(), c.threshold);
    std::vector<bool> shown;
    for (size_t i = 0; i < c.shows.size(); ++i) shown.push_back(RateRequest());
    EXPECT_EQ(shown, c.shows);
  }
  // One divided by 1e-12 is about 1e12, far above the largest int, so the threshold has to be
  // clamped before it is converted.
  ads->settings.fullScreenAdsRate = 1e-12f;
  EXPECT_EQ(ads->threshold(), INT_MAX) << "a tiny rate is a huge threshold, not an overflow";
}

TEST_F(AdsControllerTest, AFailedShowKeepsTheCountSoTheNextRequestTriesAgain) {
  EXPECT_FALSE(RateRequest());
  EXPECT_FALSE(RateRequest());
  // This request brings the count to 3 and shows, but the failure leaves it there. The next makes
  // it 4, which shows only because the count is tested as at least the threshold, not equal to it.
  EXPECT_TRUE(RateRequest(ShowResult::Failed));
  EXPECT_EQ(ads->count(), 3);
  EXPECT_TRUE(RateRequest(ShowResult::Skipped)) << "count 4 reaches the threshold again";
  EXPECT_EQ(ads->count(), 0) << "skipped counts as shown";

  // Nothing ready: the caller is let through and the count keeps growing.
  network.ready.clear();
  // Counts 3 and 4 reach the threshold with nothing ready to show. RateRequest still demands one
  // callback for each, so the caller is not left waiting.
  for (int i = 0; i < 4; ++i) RateRequest();
  EXPECT_EQ(ads->count(), 4);
  EXPECT_EQ(network.shows.size(), 2u);
}

TEST_F(AdsControllerTest, TheCountIsReadFromTheStoreAndABrokenOneCountsFromZero) {
  // The store is changed after the fixture has run Init, so this passes only if the request reads
  // the stored count afresh: 2 plus this one makes 3.
  prefs.SetInt(AdsController::COUNT_KEY, 2);
  EXPECT_TRUE(RateRequest()) << "two before a restart, the third request after it shows";
  prefs.SetInt(AdsController::COUNT_KEY, -50);
  EXPECT_FALSE(RateRequest());
  EXPECT_EQ(ads->count(), 1);
}

TEST_F(AdsControllerTest, ARewardIsGrantedOnlyForAVideoWatchedToTheEnd) {
  const std::vector<std::pair<ShowResult, int>> cases = {
      {ShowResult::Failed, 0}, {ShowResult::Skipped, 0}, {ShowResult::Finished, 1}};
  for (auto [outcome, granted] : cases) {
    int rewards = 0, calls = 0;
    // The controller passes on the outcome and the caller decides about the reward, so the
    // callback must run for a failure or a skip too.
    ads->ShowRewardVideo([&](ShowResult r) {
      ++calls;
      if (r == ShowResult::Finished) ++rewards;
    });
    ASSERT_EQ(network.shows.back(), "RewardedAds");
    EXPECT_EQ(calls, 0);
    network.Report("RewardedAds", outcome);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rewards, granted) << ShowResultName(outcome);
  }
  // Not ready: failed at once and nothing is shown.
  network.ready.erase("RewardedAds");
  std::vector<ShowResult> got;
  ads->ShowRewardVideo([&](ShowResult r) { got.push_back(r); });
  EXPECT_EQ(got, std::vector<ShowResult>{ShowResult::Failed});
  // The three shows are those of the loop; the refused request added none.
  EXPECT_EQ(network.shows.size(), 3u);
}

TEST_F(AdsControllerTest, ARequestWhileOneIsOpenFailsAtOnceAndTheOpenOneKeepsItsOutcome) {
  std::vector<ShowResult> video, fullScreen;
  ads->ShowRewardVideo([&](ShowResult r) { video.push_back(r); });
  // The second request uses another placement on purpose: there is one open slot for the whole
  // controller, not one per placement.
  ads->ShowFullScreenAds([&](ShowResult r) { fullScreen.push_back(r); });
  EXPECT_EQ(fullScreen, std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_EQ(network.shows, std::vector<std::string>{"RewardedAds"}) << "the second was never shown";
  EXPECT_TRUE(ads->busy());
  network.Report("RewardedAds", ShowResult::Finished);
  EXPECT_EQ(video, std::vector<ShowResult>{ShowResult::Finished});
  EXPECT_EQ(fullScreen.size(), 1u);
  EXPECT_FALSE(ads->busy());
}

TEST_F(AdsControllerTest, EachRequestHearsOneOutcomeAndOnlyForItsPlacement) {
  int rewards = 0;
  std::vector<ShowResult> next;
  ads->ShowRewardVideo([&](ShowResult r) {
    if (r == ShowResult::Finished) ++rewards;
    // The slot is free before the caller hears: it may ask again from here.
    ads->ShowFullScreenAds([&](ShowResult n) { next.push_back(n); });
  });
  network.Report("video", ShowResult::Finished);  // another placement: not this request's
  EXPECT_EQ(rewards, 0);
  network.Report("RewardedAds", ShowResult::Finished);
  // By now the follow-up waits on "video", so this repeat must neither pay again nor settle the
  // new request. Had the slot still been taken when the callback ran, next would already hold a
  // Failed.
  network.Report("RewardedAds", ShowResult::Finished);  // repeated: paid once only
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(next.empty()) << "the follow-up request was accepted, not refused";
  EXPECT_EQ(network.shows.back(), "video");
  network.Report("video", ShowResult::Skipped);
  EXPECT_EQ(next, std::vector<ShowResult>{ShowResult::Skipped});
}

TEST_F(AdsControllerTest, AServiceThatNeverAnswersIsFailedOnceByTheWatchdogOnRealTime) {
  ads->settings.watchdogSeconds = 5.0f;
  engine.SetTimeScale(0.0f);  // the game is paused behind the advertisement
  std::vector<ShowResult> got;
  ads->ShowRewardVideo([&](ShowResult r) { got.push_back(r); });
  // This runs 135 frames, 4.5 s, which is short of the 5 s limit. The next second brings the total
  // to 5.5 s and passes it.
  Frames(4.5f);
  EXPECT_TRUE(got.empty());
  Frames(1.0f);
  EXPECT_EQ(got, std::vector<ShowResult>{ShowResult::Failed});
  // Two more watchdog periods go by, enough to expose a timer that was not stopped after its first
  // expiry.
  Frames(10.0f);
  network.Report("RewardedAds", ShowResult::Finished);  // too late: nothing waits for it
  EXPECT_EQ(got, std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_FALSE(ads->busy());
}

// This engine is given neither an advertising service nor a store. Videos report Failed, but a
// rate request lets the caller on even though rate 1 makes its first count reach the threshold.
TEST_F(AdsControllerTest, WithoutAnInitialisedServiceVideosFailAndRateRequestsPass) {
  Engine bare(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  AdsController& alone = AdsController::AddTo(bare, {});
  alone.Init();
  std::vector<ShowResult> got;
  alone.ShowRewardVideo([&](ShowResult r) { got.push_back(r); });
  alone.ShowFullScreenAds([&](ShowResult r) { got.push_back(r); });
  int passed = 0;
  alone.settings.fullScreenAdsRate = 1.0f;
  alone.ShowFullScreenAdsWithRate([&] { ++passed; });
  EXPECT_EQ(got, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Failed}));
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(alone.count(), 1) << "counted in memory without a store";
}

TEST(AdsSettings, DesignerValuesAreReadAndWrongOnesKeepTheirDefaults) {
  std::vector<std::string> lines;
  Log log([&](Log::Level, const std::string& l) { lines.push_back(l); });
  auto s = AdsController::Settings::Parse(
      R"({"googlePlayId":"5123","bannerPlacement":"Bottom","rewardedPlacement":"","testMode":"yes",)"
      R"("fullScreenAdsRate":0.5,"watchdogSeconds":-3})",
      log);
  EXPECT_EQ(s.googlePlayId, "5123");
  EXPECT_EQ(s.bannerPlacement, "Bottom");
  EXPECT_EQ(s.rewardedPlacement, "RewardedAds");
  EXPECT_TRUE(s.testMode);
  EXPECT_FLOAT_EQ(s.fullScreenAdsRate, 0.5f);
  EXPECT_FLOAT_EQ(s.watchdogSeconds, 90.0f);
  // The three are the empty rewarded placement, the text given for testMode and the negative
  // watchdog time. Each falls back alone, and the good fields beside them are kept.
  EXPECT_EQ(lines.size(), 3u) << "one line per wrong field";
  EXPECT_TRUE(s.configured());

  // An array, a cut-off object and empty text all yield the defaults instead of an exception.
  for (const char* text : {"[1,2]", "{", ""}) {
    auto d = AdsController::Settings::Parse(text, log);
    EXPECT_EQ(d.rewardedPlacement, "RewardedAds") << text;
    EXPECT_FALSE(d.configured()) << "no id is not configured";
  }
  AdsController::Settings placeholder;
  placeholder.googlePlayId = "0000000";
  EXPECT_FALSE(placeholder.configured());
  // This reads the real settings file from the source tree, so changing the rate or the banner
  // placement there means changing the test as well.
  auto shipped = AdsController::Settings::LoadFile(std::string(DD_SOURCE_DIR) + "/assets/ads.json", log);
  EXPECT_FLOAT_EQ(shipped.fullScreenAdsRate, 0.3333f);
  EXPECT_EQ(shipped.bannerPlacement, "InGameAds");
}

}  // namespace
}  // namespace dd
