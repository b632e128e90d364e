#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/services/AdvertisingService.h"

namespace dd {

class Engine;
class Log;

// The game's one point of contact with the advertising service: the banner at the
// bottom, full-screen advertisements between games on every n-th request, and rewarded
// videos whose reward the caller grants only on finished.
//
// One request is open at a time. Its placement is remembered, and it gets exactly one
// outcome: the service's report for that placement, or failed from the watchdog when
// the service never answers. A request made while another is open is answered failed
// at once. The open slot is cleared before the caller hears its outcome, so a caller
// that starts the next request from its handler is not refused, and a late or
// repeated report finds nothing to pay.
class AdsController : public Component, public AdvertisingListener {
 public:
  using Callback = std::function<void(ShowResult)>;
  static constexpr const char* COUNT_KEY = "ads.count";

  // The designer's values (assets/ads.json).
  struct Settings {
    std::string appStoreId;
    std::string googlePlayId;
    std::string bannerPlacement = "InGameAds";
    std::string rewardedPlacement = "RewardedAds";
    bool testMode = true;
    float fullScreenAdsRate = 0.3333f;
    // Unscaled seconds a request waits for the service before it counts as failed.
    float watchdogSeconds = 90.0f;

    // Missing fields keep their defaults; a wrong one is a line in `log` and its default.
    static Settings Parse(const std::string& text, const Log& log);
    static Settings LoadFile(const std::string& path, const Log& log);
    // An empty id or one of only zeros is the placeholder of an unconfigured game.
    bool configured() const;
  };

  Settings settings;

  // The controller on its own object in the current scene, with `settings`.
  static AdsController& AddTo(Engine& engine, Settings settings);

  const std::string& gameId() const { return settings.googlePlayId; }
  // Listens to the engine's advertising service, initialises it and starts waiting for
  // the banner. Without a service every request answers failed (or lets the caller on).
  void Init();

  // Between games: `callback` runs exactly once, after the advertisement when one is
  // due and shown, at once otherwise.
  void ShowFullScreenAdsWithRate(std::function<void()> callback);
  void ShowFullScreenAds(Callback callback);
  void ShowRewardVideo(Callback callback);

  // Full-screen requests since the last full-screen advertisement that was shown.
  int count();
  void SetCount(int value);
  // The request the threshold is met on: 0 for a rate of 0 or less (never).
  int threshold() const;
  bool busy() const { return pending_.has_value(); }

  void OnAdsFinished(const std::string& placement, ShowResult result) override;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct Pending {
    std::string placement;
    Callback callback;
    double deadline = 0.0;
  };
  AdvertisingService* service() const;
  void Request(const std::string& placement, Callback callback);
  void Answer(ShowResult result);
  Routine BannerRoutine();

  std::optional<Pending> pending_;
  std::optional<int> countWithoutStore_;
  bool listening_ = false;
};

}  // namespace dd
