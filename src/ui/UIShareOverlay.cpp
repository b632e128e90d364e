#include "ui/UIShareOverlay.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/services/LocalShareProvider.h"
#include "ui/UINotificationScreen.h"
#include "ui/UITextButton.h"

namespace dd {

void UIShareOverlay::Start() {
  Ref<UIShareOverlay> self(this);
  if (UITextButton* b = copyButton.get())
    b->onClick().Subscribe([self] {
      if (auto* o = self.get(); o && o->provider_) o->provider_->PressCopy();
    });
  if (UITextButton* b = cancelButton.get())
    b->onClick().Subscribe([self] {
      if (auto* o = self.get(); o && o->provider_) o->provider_->PressCancel();
    });
}

void UIShareOverlay::Attach(LocalShareProvider& provider) {
  provider_ = &provider;
  provider.SetPresenter(this);
}

void UIShareOverlay::OnDestroy() {
  if (provider_) provider_->SetPresenter(nullptr);
}

void UIShareOverlay::PresentShare(const std::string& subject, const std::string& text) {
  Engine& e = engine();
  header.SetText(subject);
  if (Text* t = content.get()) t->SetText(text);
  if (UITextButton* b = copyButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Copy"));
  if (UITextButton* b = cancelButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Cancel"));
  Show();
}

void UIShareOverlay::DismissShare() {
  if (show()) Close();
}

void UIShareOverlay::ShowCopied() {
  if (UINotificationScreen* b = banner.get()) b->Show(Localizator::GetTextByTag(engine(), "Copied"), kBannerSeconds);
}

void UIShareOverlay::OnBackClicked() {
  if (provider_) provider_->PressCancel();
}

}  // namespace dd
