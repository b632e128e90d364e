#pragma once
#include <string>

#include "platform/services/ShareService.h"
#include "ui/UIQuestionOverlay.h"

namespace dd {

class LocalShareProvider;
class UINotificationScreen;

// The share offer: the subject, the text, Copy and Cancel (the back key too). A copied
// text is announced on the banner.
class UIShareOverlay : public UIQuestionOverlay, public SharePresenter {
 public:
  static constexpr float kBannerSeconds = 2.0f;

  Ref<UINotificationScreen> banner;

  void Attach(LocalShareProvider& provider);
  void PresentShare(const std::string& subject, const std::string& text) override { Ask(subject, text, "Copy"); }
  void DismissShare() override { Dismiss(); }
  void ShowCopied() override;

 protected:
  void OnConfirm() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  LocalShareProvider* provider_ = nullptr;
};

}  // namespace dd
