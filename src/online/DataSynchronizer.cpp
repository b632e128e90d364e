/*
 * Links the streamed match's object to the connection that made it and passes its state stream to
 * the functions given in SetObservers. OnNetworkInstantiate supplies the connection and view id;
 * until then RequestOwnership does nothing and isMine is false. Start makes the object findable
 * before handing it to a driver that is already there.
 */
#include "online/DataSynchronizer.h"

#include "online/NetworkingController.h"
#include "platform/engine/Engine.h"

namespace dd {

DataSynchronizer* DataSynchronizer::Find(Engine& engine) { return engine.services().Remembered<DataSynchronizer>(); }

void DataSynchronizer::OnNetworkInstantiate(NetworkingController& controller,
                                            const net::RoomClient::NetObject& object) {
  networking_ = &controller;
  viewId_ = object.viewId;
}

void DataSynchronizer::Start() {
  engine().services().Remember(this);
  // The driver may be running already (it asked for the object), or come later and
  // find it with Find.
  if (auto* user = engine().FindObjectOfType<SynchronizerUser>()) user->SetSynchronizer(*this);
}

void DataSynchronizer::RequestOwnership() {
  NetworkingController* n = networking_.get();
  if (!n || !viewId_ || n->client().IsMine(viewId_)) return;
  n->client().RequestOwnership(viewId_);
}

bool DataSynchronizer::isMine() const {
  NetworkingController* n = networking_.get();
  return n && viewId_ && n->client().IsMine(viewId_);
}

// Replaces both functions at once. An empty one switches its direction off: nothing is written, or
// what arrives is left unread.
void DataSynchronizer::SetObservers(Writing onWriting, Reading onReading) {
  onWriting_ = std::move(onWriting);
  onReading_ = std::move(onReading);
}

void DataSynchronizer::OnWriteState(net::StreamWriter& stream) {
  if (onWriting_) onWriting_(stream);
}

void DataSynchronizer::OnReadState(net::StreamReader& stream, uint32_t sender) {
  if (onReading_) onReading_(stream, sender);
}

}  // namespace dd
