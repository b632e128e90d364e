/*
 * Delivers deep links to the game at the start of a frame. BeginFrame collects links from the
 * socket, if there is one, into waiting_ and hands them to onDeepLinkActivated once it has a
 * listener.
 */
#include "platform/services/LocalDeepLinks.h"

#include "platform/engine/Engine.h"
#include "platform/services/LinkSocket.h"

namespace dd {

LocalDeepLinks& LocalDeepLinks::Install(Engine& engine, std::string launchUrl, std::unique_ptr<LinkSocket> socket) {
  // On a later call the socket passed in is destroyed unused, which closes it and removes its
  // file.
  if (auto* existing = engine.services().Get<LocalDeepLinks>()) return *existing;
  auto& links = engine.services().Own(std::make_unique<LocalDeepLinks>(std::move(launchUrl), std::move(socket)));
  engine.services().Provide<DeepLinkService>(&links);
  engine.AddSystem(links);
  return links;
}

LocalDeepLinks::LocalDeepLinks(std::string launchUrl, std::unique_ptr<LinkSocket> socket)
    : launchUrl_(std::move(launchUrl)), socket_(std::move(socket)) {}

LocalDeepLinks::~LocalDeepLinks() = default;

void LocalDeepLinks::BeginFrame() {
  if (socket_)
    for (std::string& link : socket_->Poll()) waiting_.push_back(std::move(link));
  // A link that arrives while the game is still starting waits for its listener.
  if (onDeepLinkActivated.empty()) return;
  // Taken out first, so a handler that causes new links to be queued does not disturb this loop.
  auto due = std::move(waiting_);
  waiting_.clear();
  for (const std::string& link : due) onDeepLinkActivated.Invoke(link);
}

}  // namespace dd
