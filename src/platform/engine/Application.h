#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/SystemLanguage.h"

namespace dd {

// Application-level settings and facts of one engine: frame rate cap, quality level,
// language, clock, launch address and the quit request.
class Application {
 public:
  int targetFrameRate() const { return targetFrameRate_; }
  // Values below 1 mean "uncapped" to the frame loop.
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  int qualityLevel() const { return qualityLevel_; }
  // Applies at once: the renderer listens through onQualityChanged.
  void SetQualityLevel(int level);
  std::function<void(int)> onQualityChanged;

  // The languages the user asks for, most wanted first; empty when none is known.
  const std::vector<SystemLanguage>& systemLanguages() const { return languages_; }
  void SetSystemLanguages(std::vector<SystemLanguage> languages) { languages_ = std::move(languages); }
  // The most wanted one, Unknown when none.
  SystemLanguage systemLanguage() const { return languages_.empty() ? SystemLanguage::Unknown : languages_.front(); }
  void SetSystemLanguage(SystemLanguage l) {
    languages_.clear();
    if (l != SystemLanguage::Unknown) languages_.push_back(l);
  }

  const Clock& clock() const { return *clock_; }
  void SetClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }

  // Empty unless the game was started by a link.
  const std::string& absoluteURL() const { return launchUrl_; }
  void SetLaunchUrl(std::string url) { launchUrl_ = std::move(url); }
  // Raised on the main loop when a link reaches the running game.
  std::function<void(const std::string&)> onDeepLinkActivated;

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  bool isFocused() const { return focused_; }
  bool isPaused() const { return paused_; }

 private:
  friend class Engine;
  int targetFrameRate_ = 30;
  int qualityLevel_ = 6;
  std::vector<SystemLanguage> languages_;
  std::shared_ptr<Clock> clock_ = Clock::System();
  std::string launchUrl_;
  bool quitRequested_ = false;
  bool focused_ = true;
  bool paused_ = false;
};

}  // namespace dd
