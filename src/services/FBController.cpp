/*
 * Wraps the engine's Facebook service, which is looked up again on each use and may be null. Init
 * comes first: LogIn and LogOut go through ready(), which wants both the initiated flag and a
 * library that is up, and a resume before Init does nothing. Callbacks that reach back into the
 * controller hold a Ref and test it, because the controller may be gone when the answer arrives.
 */
#include "services/FBController.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/services/FacebookService.h"
#include "platform/storage/JsonReader.h"

namespace dd {

FacebookService* FBController::service() const { return engine().services().Get<FacebookService>(); }

bool FBController::ready() const {
  FacebookService* fb = service();
  return initiated_ && fb && fb->IsInitialized();
}

void FBController::Init() {
  initiated_ = true;
  FacebookService* fb = service();
  if (!fb) {
    engine().log().Warning("Facebook: no service on this build; the account cannot be linked");
    return;
  }
  if (fb->IsInitialized()) {
    fb->ActivateApp();
    return;
  }
  Ref<FBController> self(this);
  fb->Init([self] {
    FBController* c = self.get();
    if (!c) return;
    if (FacebookService* s = c->service()) s->ActivateApp();
    c->onInitialized.Invoke();
  });
}

void FBController::OnApplicationPause(bool paused) {
  FacebookService* fb = service();
  if (paused || !initiated_ || !fb) return;
  if (fb->IsInitialized()) {
    fb->ActivateApp();
    return;
  }
  // Brought up again on resume: the activation follows, but nobody is told.
  fb->Init([fb] { fb->ActivateApp(); });
}

bool FBController::isLoggedIn() const {
  FacebookService* fb = service();
  return fb && fb->IsLoggedIn();
}

void FBController::LogIn(std::function<void(bool)> callback) {
  if (!ready()) {
    callback(false);
    return;
  }
  Ref<FBController> self(this);
  service()->LogInWithReadPermissions({kReadPermission}, [self, callback](const FacebookService::LoginResult& r) {
    FBController* c = self.get();
    if (!r.error.empty() && c) c->engine().log().Warning("Facebook log-in failed: " + r.error);
    // The answer is the library's state and not the result's; it is false when the controller has
    // gone, even if the log-in went through.
    callback(c && c->isLoggedIn());
  });
}

void FBController::GetProfilePictureUrl(int width, int height,
                                        std::function<void(std::optional<std::string>)> callback) {
  FacebookService* fb = service();
  if (!fb) {
    callback(std::nullopt);
    return;
  }
  // With redirect=false the Graph API answers with JSON that holds the address instead of
  // redirecting to the image, and PictureUrlIn depends on that.
  std::string path = "/me/picture?redirect=false&width=" + std::to_string(width) + "&height=" + std::to_string(height);
  fb->GraphGet(path, [callback](const FacebookService::GraphResult& r) {
    if (r.cancelled || !r.error.empty()) {
      callback(std::nullopt);
      return;
    }
    callback(PictureUrlIn(r.text));
  });
}

// Checks the kind of value at each level before going deeper, since get would throw on anything
// but a text. {"data":{"url":"a"}} gives "a"; {"data":{"url":5}}, a missing data or an answer that
// is not an object gives none.
std::optional<std::string> FBController::PictureUrlIn(const std::string& graphAnswer) {
  nlohmann::json doc = JsonReader::Parse(graphAnswer);
  if (!doc.is_object()) return std::nullopt;
  auto data = doc.find("data");
  if (data == doc.end() || !data->is_object()) return std::nullopt;
  auto url = data->find("url");
  if (url == data->end() || !url->is_string()) return std::nullopt;
  return url->get<std::string>();
}

void FBController::LogOut() {
  if (ready() && isLoggedIn()) service()->LogOut();
}

}  // namespace dd
