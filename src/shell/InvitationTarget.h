#pragma once
#include <string>

namespace dd {

// Whoever takes a friend's invitation from a link into a room (the multiplayer flow).
class InvitationTarget {
 public:
  virtual ~InvitationTarget() = default;
  // `invitation` is "REGION=ROOM", already checked. True when the flow took it on.
  virtual bool JoinInvitedRoom(const std::string& invitation) = 0;
};

}  // namespace dd
