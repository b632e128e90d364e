#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

// A friend's invitation as a link: discduel://join?REGION=ROOM. Links come from
// anywhere (a chat, a web page, another program), so one is taken only in exactly this
// form: at most kMaxBytes, the query cut at '&' or '#', each part percent-decoded
// once, the region one of the known ones and the room in the room service's name
// alphabet. Anything else is refused with the reason.
struct JoinLink {
  static constexpr std::size_t kMaxBytes = 256;
  static constexpr std::size_t kMaxRoomBytes = 64;

  std::string region;
  std::string room;
  // Refused: why, in words. Empty when the link is a room to join.
  std::string refusal;
  // The link carried a query (a "?"): someone meant to invite the player.
  bool hadQuery = false;

  bool accepted() const { return refusal.empty(); }
  // "REGION=ROOM", the invitation text the multiplayer flow joins with.
  std::string invitation() const { return region + "=" + room; }

  static JoinLink Check(std::string_view url, const std::vector<std::string>& knownRegions);
  // The text with each %XX replaced by its byte; none for a malformed escape.
  static std::optional<std::string> PercentDecode(std::string_view text);
};

}  // namespace dd
