#pragma once
#include <string>

namespace dd {

// The game version a client hands the room service: the data version and a digest of
// every designer file that shapes a match (settings with forces, time limits and
// checkers per level; the layouts; the checker), so that clients that would play
// different matches never meet.
std::string MatchVersion(const std::string& assetsDir, const std::string& dataVersion);

}  // namespace dd
