#pragma once
#include <cstdint>
#include <functional>

#include "online/NetworkedObject.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dd {

class DataSynchronizer;
class Engine;

// Whatever drives a streamed match: told of the stream object once it exists on this
// client.
class SynchronizerUser {
 public:
  virtual ~SynchronizerUser() = default;
  virtual void SetSynchronizer(DataSynchronizer& synchronizer) = 0;
};

// The streamed match's networked object: the room service makes it on every client,
// its owner writes the state stream and the others read it. Ownership moves to the
// device in turn at the start of each of its turns.
class DataSynchronizer : public Component, public NetworkedObject {
 public:
  using Writing = std::function<void(net::StreamWriter&)>;
  using Reading = std::function<void(net::StreamReader&, uint32_t sender)>;

  // The engine's stream object once it exists on this client; none before.
  static DataSynchronizer* Find(Engine& engine);

  // Asks the service for the object unless this client owns it already.
  void RequestOwnership();
  bool isMine() const;
  void SetObservers(Writing onWriting, Reading onReading);

  uint32_t viewId() const { return viewId_; }

  void OnNetworkInstantiate(NetworkingController& controller, const net::RoomClient::NetObject& object) override;
  void OnWriteState(net::StreamWriter& stream) override;
  void OnReadState(net::StreamReader& stream, uint32_t sender) override;

 protected:
  void Start() override;

 private:
  Ref<NetworkingController> networking_;
  uint32_t viewId_ = 0;
  Writing onWriting_;
  Reading onReading_;
};

}  // namespace dd
