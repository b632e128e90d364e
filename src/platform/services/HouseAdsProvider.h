#pragma once
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/services/AdvertisingService.h"
#include "platform/services/HouseAdCatalogue.h"

namespace dd {

class Engine;
class HouseAdPresenter;
class Texture;

// The advertising service that works on this machine: the game's own advertisements
// from a folder of pictures, shown by a presenter as an overlay over everything. A
// rewarded video counts down on unscaled time (a paused game does not stop it); Close
// at its end reports finished, Skip or the back key before it reports skipped. An
// interstitial may be closed after its wait. A creative that is missing or does not
// decode reports failed. Outcomes are delivered at the start of a later frame, as a
// network's would be, never from inside the call that asked for the show.
//
// A forced outcome (for headless runs and tests) answers every show with it without
// waiting for a person; never-ready makes no placement ever ready.
class HouseAdsProvider : public AdvertisingService, public EngineSystem {
 public:
  enum class Forced { None, Finish, Skip, Fail, NeverReady };
  struct Options {
    std::string folder;  // holds catalogue.json and the pictures
    Forced forced = Forced::None;
    // One "ad" JSON line per outcome and per banner shown; none: silent.
    std::ostream* jsonLines = nullptr;
  };
  struct Showing {
    HouseAdCatalogue::Entry entry;
    std::shared_ptr<const Texture> creative;
    double startedAt = 0.0;
  };

  // The engine's provider (made, registered as its advertising service and driven by
  // its frames on first call; later calls return the same one and ignore `options`).
  static HouseAdsProvider& Install(Engine& engine, Options options);
  // Parses "finish", "skip", "fail" or "never-ready".
  static std::optional<Forced> ForcedNamed(const std::string& name);

  HouseAdsProvider(Engine& engine, Options options);

  // What draws the advertisements; none when it goes away (its scene unloaded). An
  // advertisement on screen when its presenter changes can no longer end: it fails.
  void SetPresenter(HouseAdPresenter* presenter);
  HouseAdPresenter* presenter() const { return presenter_; }
  const HouseAdCatalogue& catalogue() const { return catalogue_; }

  // ---- AdvertisingService ---------------------------------------------------------
  void Initialize(const std::string& gameId, bool testMode) override;
  bool isInitialized() const override { return initialized_; }
  void SetListener(AdvertisingListener* listener) override { listener_ = listener; }
  std::string defaultPlacement() const override { return catalogue_.defaultPlacement; }
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement) override;
  void ShowBanner(const std::string& placement, BannerPosition position) override;
  void HideBanner() override;
  bool bannerShown() const { return bannerShown_; }

  // ---- the advertisement on screen, for the presenter ---------------------------------
  const Showing* showing() const { return showing_ ? &*showing_ : nullptr; }
  float secondsLeft() const;
  bool isVideo() const;
  bool canClose() const;
  bool canSkip() const;
  void PressClose();
  void PressSkip();
  // Skips a video before its end, closes it after; an interstitial closes once it may.
  void PressBack();

  void BeginFrame() override;

 private:
  std::shared_ptr<const Texture> LoadCreative(const HouseAdCatalogue::Entry& entry);
  void Report(const std::string& placement, ShowResult result, const std::string& why = {});
  void End(ShowResult result);
  void Line(const std::string& placement, const char* outcome) const;

  Engine& engine_;
  Options options_;
  HouseAdCatalogue catalogue_;
  AdvertisingListener* listener_ = nullptr;
  HouseAdPresenter* presenter_ = nullptr;
  std::map<std::string, std::shared_ptr<const Texture>> creatives_;
  std::optional<Showing> showing_;
  std::vector<std::pair<std::string, ShowResult>> reports_;
  bool initialized_ = false;
  bool bannerShown_ = false;
};

}  // namespace dd
