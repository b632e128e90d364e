#pragma once
#include <string>
#include <vector>

namespace dd {

class Log;

// The identifiers the outside services know the game by (assets/services.json), each
// overridable per user by the same file in the data folder. Secrets never live here.
struct ServiceKeys {
  std::string facebookAppId;
  std::string googleAndroidClientId;
  std::string googleIOSClientId;
  // The regions a friend's invitation link may name.
  std::vector<std::string> linkRegions;

  // The shipped file, then the user's (when it exists) over it, field by field. A
  // broken file or field is a line in `log` and leaves what was there.
  static ServiceKeys Load(const std::string& shippedPath, const std::string& userPath, const Log& log);
  void MergeText(const std::string& text, const std::string& origin, const Log& log);
  // Empty, all zeros, or a "YOUR_..." / "...PLACEHOLDER..." text: a game not yet
  // registered with the service.
  static bool IsPlaceholder(const std::string& id);
};

}  // namespace dd
