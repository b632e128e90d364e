#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/services/DeepLinkService.h"

namespace dd {

class Engine;
class LinkSocket;

// Links on this machine: the launch link from the command line, and the links other
// programs hand over through the data folder's link socket, polled at the start of
// every frame without blocking. Links that arrive before anyone listens are kept for the
// first listener.
class LocalDeepLinks : public DeepLinkService, public EngineSystem {
 public:
  static LocalDeepLinks& Install(Engine& engine, std::string launchUrl, std::unique_ptr<LinkSocket> socket);
  LocalDeepLinks(std::string launchUrl, std::unique_ptr<LinkSocket> socket);
  ~LocalDeepLinks() override;

  const std::string& absoluteURL() const override { return launchUrl_; }
  void BeginFrame() override;

 private:
  std::string launchUrl_;
  std::unique_ptr<LinkSocket> socket_;
  std::vector<std::string> waiting_;
};

}  // namespace dd
