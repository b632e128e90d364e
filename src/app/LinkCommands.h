#pragma once
#include <optional>
#include <string>

namespace dd {

class Log;

// `discduel --link URL` while a game runs on the same data folder: the link is handed to
// that game over its link socket and this process ends (0 once the game acknowledged,
// 1 when it did not take it). None when no game listens: this process becomes the game.
std::optional<int> HandLinkToRunningGame(const std::string& dataDir, const std::string& link, const Log& log);

// `discduel --install-url-handler`: discduel:// links open this program from now on.
int InstallUrlHandlerCommand(const Log& log);

}  // namespace dd
