#pragma once
#include <memory>
#include <string>

#include "platform/services/HouseAdPresenter.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIModalDialog.h"

namespace dd {

class Image;
class RawImage;
class RectTransform;
class UIAdBanner;
class UITextButton;

// The house advertisement on screen: the creative over an opaque backdrop that takes
// every press, above every other canvas. A rewarded video shows its countdown and a
// Skip button, then Close; an interstitial shows Close once its wait is over. The back
// key is the player's Skip (or Close, once allowed) and never reaches what is below.
// What the presses mean is the provider's business: this only shows its state.
class UIAdOverlay : public UIModalDialog, public HouseAdPresenter {
 public:
  static constexpr int kSortingOrder = 200;

  Ref<RectTransform> stage;  // where the creative is fitted, keeping its shape
  Ref<RawImage> creative;
  UIDynamicLabel title;
  UIDynamicLabel countdown;
  Ref<RectTransform> progressTrack;
  Ref<Image> progress;  // the share of a video watched
  Ref<UITextButton> skipButton;
  Ref<UITextButton> closeButton;
  Ref<UIAdBanner> banner;

  // Becomes the provider's presenter, until it is destroyed.
  void Attach(HouseAdsProvider& provider);
  void PresentAd(HouseAdsProvider& provider) override;
  void DismissAd() override;
  void PresentBanner(std::shared_ptr<const Texture> creative) override;
  void DismissBanner() override;

  bool handleEscapeButton() const override { return true; }
  void OnBackClicked() override;
  // Texts again from the localiser (after a language change).
  void UpdateLocalization();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void FitCreative();
  std::string Tag(const char* tag) const;

  HouseAdsProvider* provider_ = nullptr;
  int shownSeconds_ = -1;
  int shownPhase_ = -1;
};

}  // namespace dd
