/*
 * Carries out two short commands: one sends a link through the data folder's socket, the other
 * registers the running program as the link handler. Both report failures through the log and
 * return an exit code, except that a handover with no game to take it returns nullopt so the
 * caller can carry on.
 */
#include "app/LinkCommands.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "platform/engine/Log.h"
#include "platform/services/LinkSocket.h"
#include "platform/services/UrlHandlerInstaller.h"

namespace dd {

std::optional<int> HandLinkToRunningGame(const std::string& dataDir, const std::string& link, const Log& log) {
  std::string error;
  std::string path = LinkSocket::PathFor(dataDir, &error);
  if (path.empty()) {
    log.Warning(error);
    return std::nullopt;
  }
  switch (LinkSocket::Send(path, link, std::chrono::seconds(5), &error)) {
    case LinkSocket::HandOver::Delivered:
      log.Info("The link went to the game already running on " + dataDir);
      return 0;
    case LinkSocket::HandOver::NoGame:
      return std::nullopt;
    case LinkSocket::HandOver::Failed:
      break;
  }
  // Ending with 1 instead of nullopt keeps this process from becoming a second game on the same
  // data folder.
  log.Error(error);
  return 1;
}

int InstallUrlHandlerCommand(const Log& log) {
  std::error_code ec;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    log.Error("Cannot tell where this program lives: " + ec.message());
    return 1;
  }
  std::string error;
  std::string entry = UrlHandlerInstaller::Install(self, &error);
  if (entry.empty()) {
    log.Error("The link handler was not installed: " + error);
    return 1;
  }
  std::cout << "discduel:// links now open " << self << " (" << entry << ")\n";
  return 0;
}

}  // namespace dd
