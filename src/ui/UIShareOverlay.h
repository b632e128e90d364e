#pragma once
#include <string>

#include "platform/services/ShareService.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIModalDialog.h"

namespace dd {

class LocalShareProvider;
class Text;
class UINotificationScreen;
class UITextButton;

// The share offer over every screen: the subject, the text, Copy and Cancel. The back
// key is Cancel. A copied text is announced on the banner.
class UIShareOverlay : public UIModalDialog, public SharePresenter {
 public:
  static constexpr int kSortingOrder = 150;
  static constexpr float kBannerSeconds = 2.0f;

  UIDynamicLabel header;
  Ref<Text> content;
  Ref<UITextButton> copyButton;
  Ref<UITextButton> cancelButton;
  Ref<UINotificationScreen> banner;

  void Attach(LocalShareProvider& provider);
  void PresentShare(const std::string& subject, const std::string& text) override;
  void DismissShare() override;
  void ShowCopied() override;

  bool handleEscapeButton() const override { return true; }
  void OnBackClicked() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  LocalShareProvider* provider_ = nullptr;
};

}  // namespace dd
