#pragma once
#include <functional>
#include <string>

namespace dd {

// The phone's share sheet as the game needs it: a subject and a text offered to the
// person; the callback hears, exactly once on the main loop, whether it was shared.
class ShareService {
 public:
  virtual ~ShareService() = default;
  virtual void Share(const std::string& subject, const std::string& text, std::function<void(bool)> callback) = 0;
};

// What shows the offer in the game and hands the presses back to the provider.
class SharePresenter {
 public:
  virtual ~SharePresenter() = default;
  virtual void PresentShare(const std::string& subject, const std::string& text) = 0;
  virtual void DismissShare() = 0;
  // The text is on the clipboard: the banner that says so.
  virtual void ShowCopied() = 0;
};

}  // namespace dd
