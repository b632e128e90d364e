/*
 * Sends rank scores to the leaderboard service and keeps the latest unacknowledged one in the
 * preferences. PostScore stores a score before Report sends it, Report's answer removes it on
 * success, and ReportCached sends a leftover one after a sign-in. Init and ShowLeaderboard both go
 * through SignIn, which sets initiated_ and then runs the follow-up step it was given. Service
 * callbacks hold a Ref and do nothing once the controller is gone.
 */
#include "services/SocialController.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/storage/PreferencesStore.h"
#include "services/ServiceKeys.h"

namespace dd {

namespace {
// Scores are kept exact on every store below 2^53.
constexpr double kMaxReported = 9007199254740991.0;
}  // namespace

// The ids are filled in before the controller is returned, because both Init and the key of the
// cached score depend on them.
SocialController& SocialController::AddTo(Engine& engine, const ServiceKeys& keys) {
  auto& social = engine.CreateGameObject("SocialController").AddComponent<SocialController>();
  social.googlePlayLeaderboardId = keys.Get(kKeysSection, "googlePlayLeaderboardId");
  social.iOSLeaderboardId = keys.Get(kKeysSection, "iOSLeaderboardId");
  return social;
}

LeaderboardService* SocialController::service() const { return engine().services().Get<LeaderboardService>(); }
PreferencesStore* SocialController::prefs() const { return engine().services().Get<PreferencesStore>(); }

std::optional<int64_t> SocialController::ReportedValue(float value) {
  if (!std::isfinite(value) || value < 0) return std::nullopt;
  // Widened to double first, where a float times 100 is exact and cannot overflow. 12.345 becomes
  // about 1234.5 and is cut to 1234.
  const double hundredths = std::trunc(double(value) * 100.0);
  // Tested before the cast, since converting a double outside the range of int64_t is undefined.
  if (hundredths > kMaxReported) return std::nullopt;
  return static_cast<int64_t>(hundredths);
}

std::optional<float> SocialController::cachedScore() const {
  PreferencesStore* store = prefs();
  if (!store || !store->HasKey(cachedScoreKey())) return std::nullopt;
  return store->GetFloat(cachedScoreKey());
}

void SocialController::Init() {
  // Returning here leaves initiated_ false, so PostScore only stores.
  if (ServiceKeys::IsPlaceholder(leaderboardId())) {
    engine().log().Info("Leaderboard id not configured: scores are kept on this machine");
    return;
  }
  // The start-up sign-in asks nothing of the player and starts no service.
  SignIn(LeaderboardService::SignInMode::Quiet, [self = Ref<SocialController>(this)] {
    if (SocialController* me = self.get()) me->ReportCached();
  });
}

// `then` runs only after a successful sign-in with the controller still alive; on a failure or
// without a service it is dropped and the caller hears nothing.
void SocialController::SignIn(LeaderboardService::SignInMode mode, std::function<void()> then) {
  LeaderboardService* board = service();
  if (!board) {
    engine().log().Warning("No leaderboard service: scores are kept on this machine");
    return;
  }
  // Answers come on a later frame: the controller may be gone by then.
  board->SignIn(playerName, mode,
                [self = Ref<SocialController>(this), then = std::move(then)](bool ok, const std::string& reason) {
                  SocialController* me = self.get();
                  if (!me) return;
                  if (!ok) {
                    me->engine().log().Info("Leaderboard sign-in failed: " + reason);
                    return;
                  }
                  // Nothing in this class clears the flag again, so from here on PostScore reports
                  // at once and ShowLeaderboard skips the sign-in.
                  me->initiated_ = true;
                  then();
                });
}

void SocialController::PostScore(float value) {
  // Tested before anything is stored, so a bad value neither replaces a good waiting score nor
  // gets as far as Report.
  if (!ReportedValue(value)) {
    // The rank maths can divide by zero; such a value is no score at all.
    engine().log().Warning("Leaderboard: score " + std::to_string(value) + " is not reported");
    return;
  }
  // Kept until the service says it has it, so a quit or a lost connection loses nothing.
  if (PreferencesStore* store = prefs()) store->SetFloat(cachedScoreKey(), value);
  if (initiated_) Report(value);
}

void SocialController::ReportCached() {
  if (const auto cached = cachedScore()) {
    if (ReportedValue(*cached)) return Report(*cached);
    if (PreferencesStore* store = prefs()) store->DeleteKey(cachedScoreKey());  // a damaged store's value
  }
}

// The value must already have passed ReportedValue, as both callers make sure: the optional is
// dereferenced below without a test.
void SocialController::Report(float value) {
  LeaderboardService* board = service();
  if (!board) return;
  board->ReportScore(leaderboardId(), *ReportedValue(value),
                     [self = Ref<SocialController>(this), value](bool ok, const std::string& reason) {
                       SocialController* me = self.get();
                       if (!me) return;
                       if (!ok) {
                         me->engine().log().Info("Leaderboard: score kept for later: " + reason);
                         return;
                       }
                       // A later score may have taken the cache meanwhile; that one still waits.
                       PreferencesStore* store = me->prefs();
                       // If 10.5 is on its way and 12 is posted before the answer, the cache holds
                       // 12, the comparison fails and 12 stays until its own report is
                       // acknowledged. An empty cache equals no value, so nothing is deleted then.
                       if (store && me->cachedScore() == value) store->DeleteKey(me->cachedScoreKey());
                     });
}

void SocialController::ShowLeaderboard() {
  if (initiated_) return OpenBoard();
  SignIn(LeaderboardService::SignInMode::Asked, [self = Ref<SocialController>(this)] {
    if (SocialController* me = self.get()) {
      // The waiting score is handed to the service before the table is asked for, but the table
      // does not wait for its acknowledgement.
      me->ReportCached();
      me->OpenBoard();
    }
  });
}

void SocialController::OpenBoard() {
  LeaderboardService* board = service();
  if (!board) return;
  board->LoadTop(
      leaderboardId(), kTopRows,
      [self = Ref<SocialController>(this)](std::optional<LeaderboardService::Table> table, const std::string& reason) {
        SocialController* me = self.get();
        if (!me) return;
        if (!table) {
          me->engine().log().Info("Leaderboard cannot be shown: " + reason);
          return;
        }
        // With no screen wired in, a loaded table is dropped.
        if (me->showLeaderboard) me->showLeaderboard(*table);
      });
}

}  // namespace dd
