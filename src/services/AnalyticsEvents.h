#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace dd {

class AnalyticsService;
class Engine;

// The game's app events, under the names and parameters the analytics library knows.
// Nothing is sent before Init has been called and the library is ready: an event
// before then is dropped, not queued. Every start and every resume records an app
// activation once the library is ready.
class AnalyticsEvents : public Component {
 public:
  // The controller on its own object in the current scene.
  static AnalyticsEvents& AddTo(Engine& engine);

  bool initiated() const { return initiated_; }
  void Init();

  // The tutorial offer: true after the tutorial, false when declined.
  void LogTrainingCompletion(bool value);
  // A newly opened challenge, value its id + 1: the level, then the achievement.
  void LogAchievedLevel(int value);
  // New stars from a challenge, value the new star total.
  void LogGettingExperience(int value);
  // A rank change in online play.
  void LogRanking(int value, int maxValue, const std::string& type);
  // A linked account, type "facebook" or "google".
  void LogCompletingRegistration(const std::string& type);
  // The stake of a money match.
  void LogUsingCredits(int value, const std::string& id, const std::string& type, const std::string& currency);

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  // Records an app activation, initialising the library first when it is not ready.
  void Activate();
  // The library when events may be sent now; none otherwise.
  AnalyticsService* ready() const;

  bool initiated_ = false;
};

}  // namespace dd
