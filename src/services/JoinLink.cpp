/*
 * Splits an invitation link into region and room, or gives the reason it will not. Check tests the
 * raw text, cuts and splits the query, decodes both halves and then tests them again, because
 * decoding can produce characters the raw text did not show. The first failed test ends the check,
 * and region and room are filled only after the last one.
 */
#include "services/JoinLink.h"

#include <algorithm>

namespace dd {
namespace {

constexpr std::string_view kPrefix = "discduel://join";

bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, a byte such as 0xC3 is negative and would count as below 0x20 without
    // this cast.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

bool Alphanumeric(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> JoinLink::PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must exist: "%4" has size 2, so 0 + 2 >= 2 refuses it, while "%41" passes and
    // gives 4 * 16 + 1 = 65, the letter A.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

JoinLink JoinLink::Check(std::string_view url, const std::vector<std::string>& knownRegions) {
  JoinLink link;
  // Set before the first refusal, so a refused link still tells that it had a query.
  link.hadQuery = url.find('?') != std::string_view::npos;
  auto refuse = [&](std::string why) {
    link.refusal = std::move(why);
    link.region.clear();
    link.room.clear();
    return link;
  };
  if (url.size() > kMaxBytes) return refuse("longer than " + std::to_string(kMaxBytes) + " bytes");
  if (HasControl(url)) return refuse("it holds control characters");
  // The size test keeps the index after it inside the text when the link is just the prefix.
  if (url.substr(0, kPrefix.size()) != kPrefix || url.size() == kPrefix.size() || url[kPrefix.size()] != '?')
    return refuse("not a " + std::string(kPrefix) + "?REGION=ROOM link");
  std::string_view query = url.substr(kPrefix.size() + 1);
  // Cut before the '=' count, so "EU=ab1&x=2" becomes "EU=ab1" and passes as a single pair.
  query = query.substr(0, query.find_first_of("&#"));
  size_t eq = query.find('=');
  if (eq == std::string_view::npos || query.find('=', eq + 1) != std::string_view::npos)
    return refuse("the query is not REGION=ROOM");
  // Decoding comes after the split, so an escaped "%3D" never acts as the separator.
  auto region = PercentDecode(query.substr(0, eq));
  auto room = PercentDecode(query.substr(eq + 1));
  if (!region || !room) return refuse("a malformed percent escape");
  if (HasControl(*region) || HasControl(*room)) return refuse("it holds control characters");
  if (std::find(knownRegions.begin(), knownRegions.end(), *region) == knownRegions.end())
    return refuse("unknown region \"" + region->substr(0, 32) + "\"");
  // Alphanumeric holds for an empty text, so emptiness needs its own test.
  if (room->empty() || room->size() > kMaxRoomBytes || !Alphanumeric(*room))
    return refuse("the room is not 1 to " + std::to_string(kMaxRoomBytes) + " letters and digits");
  link.region = std::move(*region);
  link.room = std::move(*room);
  return link;
}

}  // namespace dd
