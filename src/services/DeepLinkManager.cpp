/*
 * Runs the launch address and each later activation through the same steps: check the link, log a
 * refusal, offer it to the callback, write the JSON line. Init stores the callback before it
 * subscribes, and OnDestroy takes the subscription back.
 */
#include "services/DeepLinkManager.h"

#include "platform/engine/Engine.h"
#include "platform/math/JsonLine.h"
#include "platform/services/DeepLinkService.h"

namespace dd {

bool DeepLinkManager::Init(Callback callback) {
  callback_ = std::move(callback);
  DeepLinkService* links = engine().services().Get<DeepLinkService>();
  if (!links) return false;
  // A repeated Init replaces the callback but keeps the one subscription, so a link is not handled
  // twice.
  if (!token_) {
    Ref<DeepLinkManager> self(this);
    token_ = links->onDeepLinkActivated.Subscribe([self](const std::string& url) {
      if (DeepLinkManager* m = self.get()) m->OnDeepLinkActivated(url);
    });
  }
  return !links->absoluteURL().empty() && OnDeepLinkActivated(links->absoluteURL());
}

bool DeepLinkManager::OnDeepLinkActivated(const std::string& url) {
  JoinLink link = JoinLink::Check(url, knownRegions);
  if (!link.accepted()) engine().log().Warning("Link refused (" + link.refusal + ")");
  // A refused link with a query still reaches the callback, with region and room empty, so the
  // callback must look at accepted() itself.
  bool handed = link.hadQuery && callback_ && callback_(link);
  Line(link, handed);
  return handed;
}

void DeepLinkManager::Line(const JoinLink& link, bool handed) const {
  if (!jsonLines) return;
  JsonLine line("link", engine().time().frameCount);
  line.Bool("accepted", link.accepted());
  if (link.accepted())
    line.Text("region", link.region).Text("room", link.room);
  else
    line.Text("reason", link.refusal);
  line.Bool("handed", handed).WriteTo(*jsonLines);
}

void DeepLinkManager::OnDestroy() {
  if (DeepLinkService* links = engine().services().Get<DeepLinkService>(); links && token_)
    links->onDeepLinkActivated.Unsubscribe(token_);
  token_ = 0;
}

}  // namespace dd
