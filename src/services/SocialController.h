#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/services/LeaderboardService.h"

namespace dd {

class Engine;
class PreferencesStore;
class ServiceKeys;

// The games leaderboard of the player: signs in at start-up, reports rank scores in
// hundredths and opens the leaderboard's screen. A score that cannot be reported (not
// signed in, no service, refused) stays in the preferences under "{board}.score" until
// the service acknowledges it, however many starts that takes; only the latest such
// score is kept. Non-finite and negative values are never reported nor kept.
class SocialController : public Component {
 public:
  static constexpr unsigned kTopRows = 20;
  static constexpr const char* kKeysSection = "leaderboard";

  std::string googlePlayLeaderboardId;
  std::string iOSLeaderboardId;  // the other mobile platform's; not used here
  std::string playerName;        // what other players see; empty: the service picks one
  // Shows a loaded board; the scene wires it to the leaderboard overlay.
  std::function<void(const LeaderboardService::Table&)> showLeaderboard;

  // The controller on its own object in the current scene, with its ids from `keys`.
  static SocialController& AddTo(Engine& engine, const ServiceKeys& keys);

  const std::string& leaderboardId() const { return googlePlayLeaderboardId; }
  std::string cachedScoreKey() const { return leaderboardId() + ".score"; }
  // The last score whose report has not been acknowledged.
  std::optional<float> cachedScore() const;
  bool initiated() const { return initiated_; }

  void Init();
  void PostScore(float value);
  void ShowLeaderboard();

  // value × 100, truncated toward zero; none for what must never be reported.
  static std::optional<int64_t> ReportedValue(float value);

 private:
  LeaderboardService* service() const;
  PreferencesStore* prefs() const;
  void SignIn(LeaderboardService::SignInMode mode, std::function<void()> then);
  void Report(float value);
  void ReportCached();
  void OpenBoard();

  bool initiated_ = false;
};

}  // namespace dd
