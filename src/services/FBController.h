#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace dd {

class FacebookService;

// The social network's account for the game: the library brought up once at start
// (onInitialized when that finishes), an app activation at start and on every resume,
// the log-in with the public profile, the logged-in state the library keeps across
// runs, the address of the profile picture and the log-out (its app events are the
// game's AnalyticsEvents). Reaches the library as the engine's FacebookService; without
// one nothing initialises and every log-in fails.
class FBController : public Component {
 public:
  static constexpr const char* kReadPermission = "public_profile";

  Event<> onInitialized;

  void Init();
  bool initiated() const { return initiated_; }
  bool isLoggedIn() const;
  // `callback` hears the library's logged-in state once the log-in finished (granted,
  // refused or cancelled), or false at once when the library is not up.
  void LogIn(std::function<void(bool)> callback);
  // The picture's address, or none when the answer has an error, was cancelled or has
  // no text under data.url.
  void GetProfilePictureUrl(int width, int height, std::function<void(std::optional<std::string>)> callback);
  void LogOut();

  // The address in a Graph answer's data.url, when it is a text.
  static std::optional<std::string> PictureUrlIn(const std::string& graphAnswer);

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  FacebookService* service() const;
  bool ready() const;

  bool initiated_ = false;
};

}  // namespace dd
