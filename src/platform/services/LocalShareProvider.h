#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/services/ShareService.h"

namespace dd {

class Clipboard;
class Engine;

// Sharing on this machine: an offer in the game with the subject and the text, Copy
// and Cancel. Copy puts the text on the clipboard and counts as shared only when the
// clipboard took it (then the banner says so); Cancel or the back key is not shared.
// A forced outcome (headless runs) answers without a person and writes the text to the
// `share` line instead of the clipboard. Answers arrive on the main loop, never from
// inside Share.
class LocalShareProvider : public ShareService, public EngineSystem {
 public:
  struct Options {
    Clipboard* clipboard = nullptr;  // none: nothing can be copied
    std::optional<bool> forced;      // true: shared, false: cancelled
    std::ostream* jsonLines = nullptr;
  };

  static LocalShareProvider& Install(Engine& engine, Options options);
  LocalShareProvider(Engine& engine, Options options);

  void SetPresenter(SharePresenter* presenter);
  void Share(const std::string& subject, const std::string& text, std::function<void(bool)> callback) override;
  bool sharing() const { return static_cast<bool>(open_); }
  void PressCopy();
  void PressCancel();

  void BeginFrame() override;

 private:
  void Report(std::function<void(bool)> callback, bool shared, const std::string& text);

  Engine& engine_;
  Options options_;
  SharePresenter* presenter_ = nullptr;
  std::function<void(bool)> open_;
  std::string text_;
  std::vector<std::pair<std::function<void(bool)>, bool>> later_;
};

}  // namespace dd
