/*
 * Turns game events into calls on the engine's analytics service, with the names and parameters it
 * is to record. The Log methods go through ready(), so an event that comes before Init, without a
 * service or before the library is up is dropped, not queued. Init and each return from a pause
 * lead to Activate, which initialises the library if needed and then reports the app as active.
 */
#include "services/AnalyticsEvents.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/services/AnalyticsService.h"

namespace dd {

AnalyticsEvents& AnalyticsEvents::AddTo(Engine& engine) {
  return engine.CreateGameObject("AnalyticsEvents").AddComponent<AnalyticsEvents>();
}

// Looks the service up on each call and returns null unless both Init has run here and the library
// itself is initialised.
AnalyticsService* AnalyticsEvents::ready() const {
  AnalyticsService* service = engine().services().Get<AnalyticsService>();
  return initiated_ && service && service->isInitialized() ? service : nullptr;
}

void AnalyticsEvents::Init() {
  // Set before Activate, whose callback goes through ready() and would otherwise get null. It is
  // set without a service too, so a later resume still tries.
  initiated_ = true;
  if (!engine().services().Get<AnalyticsService>())
    return engine().log().Info("No analytics library: app events are dropped");
  Activate();
}

void AnalyticsEvents::OnApplicationPause(bool paused) {
  if (!paused && initiated_) Activate();
}

void AnalyticsEvents::Activate() {
  AnalyticsService* service = engine().services().Get<AnalyticsService>();
  if (!service) return;
  if (service->isInitialized()) return service->ActivateApp();
  // The answer may come after this component is gone, hence the Ref. Asking ready() again means a
  // library that did not come up gets no activation.
  service->Initialize([self = Ref<AnalyticsEvents>(this)] {
    if (AnalyticsEvents* me = self.get())
      if (AnalyticsService* s = me->ready()) s->ActivateApp();
  });
}

void AnalyticsEvents::LogTrainingCompletion(bool value) {
  if (AnalyticsService* s = ready())
    s->LogEvent("fb_mobile_tutorial_completion", std::nullopt, {{"fb_success", value}});
}

// Sends two events for one level: 5 goes out as fb_level 5 and again as the description "Challenge
// 5".
void AnalyticsEvents::LogAchievedLevel(int value) {
  AnalyticsService* s = ready();
  if (!s) return;
  s->LogEvent("fb_mobile_level_achieved", value, {{"fb_level", int64_t{value}}});
  s->LogEvent("fb_mobile_achievement_unlocked", value, {{"fb_description", "Challenge " + std::to_string(value)}});
}

void AnalyticsEvents::LogGettingExperience(int value) {
  if (AnalyticsService* s = ready()) s->LogEvent("fb_mobile_getting_experience", value, {});
}

void AnalyticsEvents::LogRanking(int value, int maxValue, const std::string& type) {
  if (AnalyticsService* s = ready())
    s->LogEvent("fb_mobile_ranking", value, {{"fb_max_rating_value", int64_t{maxValue}}, {"fb_content_type", type}});
}

void AnalyticsEvents::LogCompletingRegistration(const std::string& type) {
  if (AnalyticsService* s = ready())
    s->LogEvent("fb_mobile_complete_registration", std::nullopt, {{"fb_registration_method", type}});
}

// The amount is the event's own number and the three texts are its parameters. They share one
// type, so the compiler will not notice a caller that swaps them.
void AnalyticsEvents::LogUsingCredits(int value, const std::string& id, const std::string& type,
                                      const std::string& currency) {
  if (AnalyticsService* s = ready())
    s->LogEvent("fb_mobile_spent_credits", value,
                {{"fb_content_id", id}, {"fb_currency", currency}, {"fb_content_type", type}});
}

}  // namespace dd
