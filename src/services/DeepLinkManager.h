#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "services/JoinLink.h"

namespace dd {

// Links that open the game: the launch link at start and the links that arrive while it
// runs (the engine's DeepLinkService). Every link is checked as an invitation first;
// a refused one is named on the log with its reason, and the callback hears only links
// with a query (accepted or not), answering whether it handed a room on.
class DeepLinkManager : public Component {
 public:
  using Callback = std::function<bool(const JoinLink&)>;

  std::vector<std::string> knownRegions;
  // One "link" JSON line per link; none: silent.
  std::ostream* jsonLines = nullptr;

  // True only when the launch link handed a room on (the hub then skips the main menu).
  bool Init(Callback callback);
  // True when the callback handed the link's room on.
  bool OnDeepLinkActivated(const std::string& url);

 protected:
  void OnDestroy() override;

 private:
  void Line(const JoinLink& link, bool handed) const;

  Callback callback_;
  Event<const std::string&>::Token token_ = 0;
};

}  // namespace dd
