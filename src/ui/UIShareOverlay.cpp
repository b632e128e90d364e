/*
 * Links the overlay and the share provider both ways: the provider presents through the overlay,
 * and the answers go back as presses on the provider.
 */
#include "ui/UIShareOverlay.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "platform/services/LocalShareProvider.h"
#include "ui/UINotificationScreen.h"

namespace dd {

void UIShareOverlay::Attach(LocalShareProvider& provider) {
  provider_ = &provider;
  provider.SetPresenter(this);
}

void UIShareOverlay::OnDestroy() {
  // Otherwise the provider would keep a pointer to a destroyed overlay.
  if (provider_) provider_->SetPresenter(nullptr);
}

void UIShareOverlay::ShowCopied() {
  if (UINotificationScreen* b = banner.get()) b->Show(Localizator::GetTextByTag(engine(), "Copied"), kBannerSeconds);
}

void UIShareOverlay::OnConfirm() {
  if (provider_) provider_->PressCopy();
}

void UIShareOverlay::OnCancel() {
  if (provider_) provider_->PressCancel();
}

}  // namespace dd
