#pragma once
#include <string>

#include "platform/engine/Event.h"

namespace dd {

// Links that open the game: the one it was started with, and those opened while it
// runs, raised on the main loop.
class DeepLinkService {
 public:
  virtual ~DeepLinkService() = default;
  // Empty when the game was not started by a link.
  virtual const std::string& absoluteURL() const = 0;
  Event<const std::string&> onDeepLinkActivated;
};

}  // namespace dd
