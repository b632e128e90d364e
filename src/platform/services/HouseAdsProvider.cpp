/*
 * Plays advertisements from a local folder in place of a network. Show checks the request, then
 * either queues a failed or forced result or puts the advertisement in showing_ and hands it to
 * the presenter. The presenter reads the countdown from here and sends presses back, which lead to
 * End. Outcomes of full-screen requests all pass through Report into reports_, and BeginFrame
 * delivers them, so a caller does not hear the result from inside its own Show call.
 */
#include "platform/services/HouseAdsProvider.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/engine/Engine.h"
#include "platform/services/HouseAdPresenter.h"
#include "platform/storage/ImageCodec.h"

namespace dd {

HouseAdsProvider& HouseAdsProvider::Install(Engine& engine, Options options) {
  if (auto* existing = engine.services().Get<HouseAdsProvider>()) return *existing;
  // The services own the provider under its own type, which the lookup above relies on; the next
  // call offers the same object as the AdvertisingService. When one already exists, the new
  // options are ignored.
  auto& provider = engine.services().Own(std::make_unique<HouseAdsProvider>(engine, std::move(options)));
  engine.services().Provide<AdvertisingService>(&provider);
  engine.AddSystem(provider);
  return provider;
}

std::optional<HouseAdsProvider::Forced> HouseAdsProvider::ForcedNamed(const std::string& name) {
  if (name == "finish") return Forced::Finish;
  if (name == "skip") return Forced::Skip;
  if (name == "fail") return Forced::Fail;
  if (name == "never-ready") return Forced::NeverReady;
  return std::nullopt;
}

// The catalogue is read once, here. Its initialiser uses options_.folder, so options_ must stay
// declared before catalogue_ in the class.
HouseAdsProvider::HouseAdsProvider(Engine& engine, Options options)
    : engine_(engine),
      options_(std::move(options)),
      catalogue_(HouseAdCatalogue::Load(options_.folder, engine.log())) {}

void HouseAdsProvider::SetPresenter(HouseAdPresenter* presenter) {
  if (presenter == presenter_) return;
  presenter_ = presenter;
  // A banner is not carried over to the new presenter; it has to be asked for again.
  bannerShown_ = false;
  if (showing_) {
    // The old presenter gets no dismiss call, but the advertisement it was drawing still gets its
    // one report.
    std::string id = showing_->entry.placement;
    showing_.reset();
    Report(id, ShowResult::Failed, "its overlay went away");
  }
}

void HouseAdsProvider::Initialize(const std::string& gameId, bool testMode) {
  initialized_ = true;
  engine_.log().Info("House ads: " + std::to_string(catalogue_.entries.size()) + " placements" +
                     (gameId.empty() ? "" : " for game " + gameId) + (testMode ? " (test mode)" : ""));
}

// Looks at the catalogue only. The picture is first read when it is shown, so a ready placement
// can still end as Failed.
bool HouseAdsProvider::IsReady(const std::string& placement) const {
  return initialized_ && options_.forced != Forced::NeverReady && catalogue_.Find(placement) != nullptr;
}

std::shared_ptr<const Texture> HouseAdsProvider::LoadCreative(const HouseAdCatalogue::Entry& entry) {
  std::string path = catalogue_.PathOf(entry);
  // Pictures are kept by path after the first good load. A failed load is not remembered, so the
  // next request tries the file again.
  if (auto it = creatives_.find(path); it != creatives_.end()) return it->second;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as no bytes and ends in the same warning as a broken
  // picture.
  std::optional<Texture> picture = bytes.empty() ? std::nullopt : ImageCodec::DecodeImage(bytes);
  if (!picture) {
    engine_.log().Warning("House ads: the creative " + path + " is missing or does not decode");
    return nullptr;
  }
  auto texture = std::make_shared<const Texture>(std::move(*picture));
  creatives_[path] = texture;
  return texture;
}

void HouseAdsProvider::Show(const std::string& placement) {
  const HouseAdCatalogue::Entry* entry = catalogue_.Find(placement);
  // An empty id is reported under the default placement's name, an unknown one under the name the
  // caller gave.
  std::string id = entry ? entry->placement : placement.empty() ? catalogue_.defaultPlacement : placement;
  if (!initialized_) return Report(id, ShowResult::Failed, "not initialised");
  if (showing_) return Report(id, ShowResult::Failed, "another advertisement is on screen");
  if (!entry || entry->kind == HouseAdCatalogue::Kind::Banner || options_.forced == Forced::NeverReady)
    return Report(id, ShowResult::Failed, "no full-screen advertisement for this placement");
  std::shared_ptr<const Texture> creative = LoadCreative(*entry);
  if (!creative) return Report(id, ShowResult::Failed, "creative missing or broken");
  // Forced outcomes come after the catalogue and picture checks, so a broken creative fails even
  // when Finish is forced. They come before the presenter check, so they work with nothing to draw
  // on.
  switch (options_.forced) {
    case Forced::Finish:
      return Report(id, ShowResult::Finished);
    case Forced::Skip:
      return Report(id, ShowResult::Skipped);
    case Forced::Fail:
      return Report(id, ShowResult::Failed, "forced");
    case Forced::None:
    case Forced::NeverReady:
      break;
  }
  if (!presenter_) return Report(id, ShowResult::Failed, "nothing to draw it with");
  // Set before the listener and presenter are called, since both may ask the provider about the
  // advertisement. The start time uses the same clock as secondsLeft.
  showing_ = Showing{*entry, std::move(creative), engine_.time().unscaledTime};
  if (listener_) listener_->OnAdsStarted(id);
  presenter_->PresentAd(*this);
}

void HouseAdsProvider::ShowBanner(const std::string& placement, BannerPosition position) {
  const HouseAdCatalogue::Entry* entry = catalogue_.Find(placement);
  // The kind test keeps full-screen entries out, just as Show refuses banners.
  if (!IsReady(placement) || !entry || entry->kind != HouseAdCatalogue::Kind::Banner) {
    engine_.log().Warning("House ads: no banner for placement " + placement);
    return;
  }
  if (position != BannerPosition::BottomCenter) engine_.log().Info("House ads: the banner is drawn at the bottom");
  std::shared_ptr<const Texture> creative = LoadCreative(*entry);
  if (!creative || !presenter_) {
    if (listener_) listener_->OnAdsError("banner " + placement + " cannot be shown");
    return;
  }
  presenter_->PresentBanner(std::move(creative));
  bannerShown_ = true;
  Line(entry->placement, "banner");
}

void HouseAdsProvider::HideBanner() {
  if (!bannerShown_) return;
  bannerShown_ = false;
  if (presenter_) presenter_->DismissBanner();
}

float HouseAdsProvider::secondsLeft() const {
  if (!showing_) return 0.0f;
  // Started at 10 with 5 seconds, it gives 3 at time 12 and stays at 0 from 15 on.
  double left = showing_->startedAt + showing_->entry.seconds - engine_.time().unscaledTime;
  return float(std::max(0.0, left));
}

bool HouseAdsProvider::isVideo() const { return showing_ && showing_->entry.kind == HouseAdCatalogue::Kind::Video; }

// Applies to both full-screen kinds; an entry with 0 seconds can be closed at once.
bool HouseAdsProvider::canClose() const { return showing_ && secondsLeft() <= 0.0f; }

// Skipping ends exactly where closing begins, so the two are not possible together.
bool HouseAdsProvider::canSkip() const { return isVideo() && secondsLeft() > 0.0f; }

void HouseAdsProvider::PressClose() {
  if (canClose()) End(ShowResult::Finished);
}

void HouseAdsProvider::PressSkip() {
  if (canSkip()) End(ShowResult::Skipped);
}

// Back skips a running video and closes a finished advertisement. During an interstitial's wait it
// does nothing, because PressClose checks again.
void HouseAdsProvider::PressBack() {
  if (canSkip())
    End(ShowResult::Skipped);
  else
    PressClose();
}

// Needs an advertisement in showing_; the press methods make sure of that through canClose and
// canSkip.
void HouseAdsProvider::End(ShowResult result) {
  // Copied first, because the reset destroys the entry that holds it.
  std::string id = showing_->entry.placement;
  showing_.reset();
  if (presenter_) presenter_->DismissAd();
  Report(id, result);
}

void HouseAdsProvider::Report(const std::string& placement, ShowResult result, const std::string& why) {
  // The reason goes only to the log; the listener gets just the result.
  if (!why.empty()) engine_.log().Info("House ads: " + placement + " failed: " + why);
  reports_.emplace_back(placement, result);
}

void HouseAdsProvider::BeginFrame() {
  // Swapped out first: a listener that shows the next advertisement queues a new
  // report for a later frame instead of growing this list under the loop.
  auto due = std::exchange(reports_, {});
  for (auto& [placement, result] : due) {
    Line(placement, ShowResultName(result));
    // Without a listener the report is dropped, though its line has been written.
    if (listener_) listener_->OnAdsFinished(placement, result);
  }
}

void HouseAdsProvider::Line(const std::string& placement, const char* outcome) const {
  if (!options_.jsonLines) return;
  // The ordered type keeps the keys as listed here; the plain json type would sort them.
  nlohmann::ordered_json line = {
      {"event", "ad"}, {"frame", engine_.time().frameCount}, {"placement", placement}, {"outcome", outcome}};
  *options_.jsonLines << line.dump() << "\n" << std::flush;
}

}  // namespace dd
