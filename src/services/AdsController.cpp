/*
 * Drives the advertising service through a single request slot, pending_. Full-screen and rewarded
 * requests both go through Request, which either answers failed at once or fills the slot and
 * calls Show. OnAdsFinished or the deadline check in Update then empties the slot through Answer.
 * Init has to run for the service's reports to arrive, since it registers this object as the
 * listener. The count behind the full-screen rate lives in the preferences store, or in memory
 * when there is none.
 */
#include "services/AdsController.h"

#include <climits>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/storage/PreferencesStore.h"

namespace dd {

AdsController& AdsController::AddTo(Engine& engine, Settings settings) {
  auto& ads = engine.CreateGameObject("AdsController").AddComponent<AdsController>();
  ads.settings = std::move(settings);
  return ads;
}

AdvertisingService* AdsController::service() const { return engine().services().Get<AdvertisingService>(); }

void AdsController::Init() {
  if (listening_) return;  // a second call would start a second banner wait
  // Without a service listening_ stays false, so a later Init can try again.
  AdvertisingService* ads = service();
  if (!ads) {
    engine().log().Warning("No advertising service: rewarded videos answer failed");
    return;
  }
  if (!settings.configured()) engine().log().Info("Advertising game id not configured: the local provider serves");
  // Registered before Initialize, so no report can come before there is a listener.
  ads->SetListener(this);
  listening_ = true;
  ads->Initialize(gameId(), settings.testMode);
  StartRoutine(BannerRoutine());
}

// Checks every half second until the banner's placement is ready, shows it once and ends. The
// service is looked up afresh on each round.
Routine AdsController::BannerRoutine() {
  for (;;) {
    AdvertisingService* ads = service();
    if (ads && ads->IsReady(settings.bannerPlacement)) {
      ads->ShowBanner(settings.bannerPlacement, AdvertisingService::BannerPosition::BottomCenter);
      co_return;
    }
    // Real time: a paused game does not hold the banner back.
    co_await WaitForSecondsRealtime{0.5f};
  }
}

// ---- requests -----------------------------------------------------------------------

int AdsController::count() {
  if (PreferencesStore* store = engine().services().Get<PreferencesStore>())
    return std::max(0, store->GetInt(COUNT_KEY, 0));  // a negative stored count would hold ads back for ever
  return countWithoutStore_.value_or(0);
}

void AdsController::SetCount(int value) {
  if (PreferencesStore* store = engine().services().Get<PreferencesStore>())
    store->SetInt(COUNT_KEY, value);
  else
    countWithoutStore_ = value;
}

int AdsController::threshold() const {
  float rate = settings.fullScreenAdsRate;
  if (!(rate > 0.0f)) return 0;  // 0, negative or NaN: never
  if (rate >= 1.0f) return 1;
  // The default rate 0.3333 gives 3.0003, rounded to 3: every third request. A rate of 0.7 gives
  // 1.43, rounded to 1: every request.
  double n = std::round(1.0 / double(rate));
  // A tiny rate gives a number too large for int, and converting that would be undefined, so it is
  // capped first.
  return n >= double(INT_MAX) ? INT_MAX : std::max(1, int(n));
}

void AdsController::ShowFullScreenAdsWithRate(std::function<void()> callback) {
  int c = count();
  // Stops at INT_MAX, as one more would overflow. With a threshold of 3, the counts 1 and 2 let
  // the caller straight on and 3 asks for an advertisement; if that fails, the next request counts
  // 4 and asks again.
  SetCount(c == INT_MAX ? c : c + 1);
  int n = threshold();
  if (n <= 0 || count() < n) {
    if (callback) callback();
    return;
  }
  ShowFullScreenAds([this, callback = std::move(callback)](ShowResult result) {
    // A failed show keeps the count, so the next request tries again.
    if (result != ShowResult::Failed) SetCount(0);
    if (callback) callback();
  });
}

void AdsController::ShowFullScreenAds(Callback callback) { Request("", std::move(callback)); }

void AdsController::ShowRewardVideo(Callback callback) { Request(settings.rewardedPlacement, std::move(callback)); }

void AdsController::Request(const std::string& placement, Callback callback) {
  AdvertisingService* ads = service();
  // The first reason that applies is the one logged. The null test has to stay ahead of the calls
  // on `ads`.
  const char* refusal = pending_                        ? "another advertisement is open"
                        : !ads || !ads->isInitialized() ? "the service is not initialised"
                        : !ads->IsReady(placement)      ? "nothing is ready"
                                                        : nullptr;
  if (refusal) {
    engine().log().Info(std::string("Advertisement ") + (placement.empty() ? "(full screen)" : placement) +
                        " failed: " + refusal);
    if (callback) callback(ShowResult::Failed);
    return;
  }
  // OnAdsFinished compares names, so for an empty placement the service's default name is
  // remembered instead.
  std::string id = placement.empty() ? ads->defaultPlacement() : placement;
  // The slot is filled before Show, so a report made inside that call finds its request. With the
  // default 90 seconds, a request opened at 100 fails at 190.
  pending_ = Pending{id, std::move(callback), engine().time().unscaledTime + settings.watchdogSeconds};
  ads->Show(placement);
}

void AdsController::OnAdsFinished(const std::string& placement, ShowResult result) {
  if (!pending_ || pending_->placement != placement) {
    engine().log().Info("Advertisement " + placement + " reported " + ShowResultName(result) +
                        " with no request open for it: ignored");
    return;
  }
  Answer(result);
}

// Needs an open request, which both callers check. The callback is moved out first, because the
// reset destroys the slot that holds it.
void AdsController::Answer(ShowResult result) {
  Callback callback = std::move(pending_->callback);
  pending_.reset();
  if (callback) callback(result);
}

void AdsController::Update() {
  if (pending_ && engine().time().unscaledTime >= pending_->deadline) {
    engine().log().Warning("Advertisement " + pending_->placement + " never answered: failed");
    Answer(ShowResult::Failed);
  }
}

void AdsController::OnDestroy() {
  // A controller that never registered leaves the service's listener alone.
  if (!listening_) return;
  if (AdvertisingService* ads = service()) ads->SetListener(nullptr);
  listening_ = false;
}

}  // namespace dd
