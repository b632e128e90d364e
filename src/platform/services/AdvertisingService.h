#pragma once
#include <string>

namespace dd {

// How a shown advertisement ended, as the advertising service reports it.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

inline const char* ShowResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
    case ShowResult::Failed:
      break;
  }
  return "failed";
}

// What the advertising service tells the game. Calls arrive on the main loop, never
// from inside the request that caused them.
class AdvertisingListener {
 public:
  virtual ~AdvertisingListener() = default;
  virtual void OnAdsReady(const std::string& /*placement*/) {}
  virtual void OnAdsError(const std::string& /*message*/) {}
  virtual void OnAdsStarted(const std::string& /*placement*/) {}
  virtual void OnAdsFinished(const std::string& placement, ShowResult result) = 0;
};

// The advertising network as the game sees it: placements by id, readiness, showing,
// and one banner. An empty placement id means the network's default full-screen one.
class AdvertisingService {
 public:
  enum class BannerPosition { BottomCenter, TopCenter };

  virtual ~AdvertisingService() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;
  // One listener at a time; none stops the reports.
  virtual void SetListener(AdvertisingListener* listener) = 0;
  // The id the default full-screen placement reports its outcome under.
  virtual std::string defaultPlacement() const = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  // The outcome arrives later through the listener's OnAdsFinished, exactly once.
  virtual void Show(const std::string& placement) = 0;
  virtual void ShowBanner(const std::string& placement, BannerPosition position) = 0;
  virtual void HideBanner() = 0;
};

}  // namespace dd
