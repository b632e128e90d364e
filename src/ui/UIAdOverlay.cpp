/*
 * Draws the state of a HouseAdsProvider and passes the player's presses back to it. Attach
 * registers the overlay as presenter, PresentAd takes the creative and opens the dialog, and from
 * then on Update reads the provider again each frame through Refresh. Presses change nothing here
 * directly; the dialog is closed in DismissAd.
 */
#include "ui/UIAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "audio_text/Localizator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/math/Strings.h"
#include "platform/services/HouseAdsProvider.h"
#include "ui/UIAdBanner.h"
#include "ui/UITextButton.h"

namespace dd {

void UIAdOverlay::Awake() {
  UIModalDialog::Awake();
  if (Canvas* c = canvas.get()) c->ignoresBottomInset = true;  // it covers the banner too
}

void UIAdOverlay::Start() {
  // The handlers hold a Ref and not a bare this, so a click after the overlay is destroyed does
  // nothing. They read provider_ at the press, so subscribing before Attach is fine.
  Ref<UIAdOverlay> self(this);
  if (UITextButton* b = skipButton.get())
    b->onClick().Subscribe([self] {
      if (auto* o = self.get(); o && o->provider_) o->provider_->PressSkip();
    });
  if (UITextButton* b = closeButton.get())
    b->onClick().Subscribe([self] {
      if (auto* o = self.get(); o && o->provider_) o->provider_->PressClose();
    });
}

std::string UIAdOverlay::Tag(const char* tag) const { return Localizator::GetTextByTag(engine(), tag); }

// The pointer is kept without ownership, so the provider must outlive the overlay.
void UIAdOverlay::Attach(HouseAdsProvider& provider) {
  provider_ = &provider;
  provider.SetPresenter(this);
}

void UIAdOverlay::OnDestroy() {
  // The provider outlives the scene: it must not draw through an overlay that is gone.
  if (provider_ && provider_->presenter() == this) provider_->SetPresenter(nullptr);
}

void UIAdOverlay::PresentAd(HouseAdsProvider& provider) {
  provider_ = &provider;
  const HouseAdsProvider::Showing* ad = provider.showing();
  if (creative && ad) creative->texture = ad->creative;
  shownSeconds_ = shownPhase_ = -1;
  // Refresh returns early while the dialog is not shown, so the dialog opens before the texts are
  // written.
  Show();
  UpdateLocalization();
}

void UIAdOverlay::DismissAd() {
  // A dismissal with no advertisement up is ignored.
  if (show()) Close();
}

void UIAdOverlay::PresentBanner(std::shared_ptr<const Texture> picture) {
  if (UIAdBanner* b = banner.get()) b->Show(std::move(picture));
}

void UIAdOverlay::DismissBanner() {
  if (UIAdBanner* b = banner.get()) b->Hide();
}

void UIAdOverlay::OnBackClicked() {
  if (provider_) provider_->PressBack();
}

void UIAdOverlay::UpdateLocalization() {
  title.SetText(Tag("AdTitle"));
  if (skipButton) skipButton->SetParams(Tag("Skip"));
  if (closeButton) closeButton->SetParams(Tag("Close"));
  // A real phase is 0 to 3, so -1 matches none and forces Refresh to write the countdown again in
  // the new language.
  shownSeconds_ = shownPhase_ = -1;
  Refresh();
}

void UIAdOverlay::Update() {
  UIModalDialog::Update();
  Refresh();
}

void UIAdOverlay::Refresh() {
  const HouseAdsProvider::Showing* ad = provider_ ? provider_->showing() : nullptr;
  if (!show() || !ad) return;
  FitCreative();
  bool video = provider_->isVideo();
  float left = provider_->secondsLeft();
  if (skipButton) skipButton->SetShow(provider_->canSkip());
  if (closeButton) closeButton->SetShow(provider_->canClose());
  if (progressTrack) progressTrack->gameObject().SetActive(video);
  // The bar shows the share elapsed: with 1.5 of 6 seconds left it stands at 0.75. A length of
  // zero counts as finished, which also avoids dividing by it.
  if (progress)
    progress->fillAmount = ad->entry.seconds > 0.0f ? std::clamp(1.0f - left / ad->entry.seconds, 0.0f, 1.0f) : 1.0f;
  // Texts change once a second at most, not every frame.
  int seconds = int(std::ceil(left));
  // The phase is 3 for a running video, 2 for a finished one, 1 for a waiting interstitial and 0
  // for one whose wait is over. Seconds are rounded up, so 2.1 left reads as 3.
  int phase = (video ? 2 : 0) + (left > 0.0f ? 1 : 0);
  if (seconds == shownSeconds_ && phase == shownPhase_) return;
  shownSeconds_ = seconds;
  shownPhase_ = phase;
  if (left > 0.0f)
    countdown.SetText(Strings::Format(Tag(video ? "AdRewardIn" : "AdCloseIn"), {std::to_string(seconds)}));
  else if (video)
    countdown.SetText(Tag("AdRewardReady"));
  // An interstitial past its wait has no text of its own, so the pill is hidden with the old one
  // still in it.
  countdown.SetVisible(left > 0.0f || video);
}

void UIAdOverlay::FitCreative() {
  RawImage* image = creative.get();
  RectTransform* area = stage.get();
  // An empty texture is turned away before its height is used as a divisor.
  if (!image || !area || !image->texture || image->texture->empty()) return;
  Vector2 room = area->size();
  float aspect = float(image->texture->width()) / float(image->texture->height());
  // Full width is tried first, then full height. In a 656 by 900 stage a 1000 by 500 picture
  // becomes 656 by 328, while a 500 by 1000 one would need 1312 of height and becomes 450 by 900.
  Vector2 size = room.x / aspect <= room.y ? Vector2{room.x, room.x / aspect} : Vector2{room.y * aspect, room.y};
  image->rectTransform().SetSizeDelta(size);
}

}  // namespace dd
