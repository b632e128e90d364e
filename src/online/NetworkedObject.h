#pragma once

#include <cstdint>

#include "platform/net/RoomClient.h"

namespace dd {

class NetworkingController;

// A component on an object that the room service creates on every client of a room
// (the match's state-stream object). The controller finds it on the object made from
// the template and hands it the stream: writing on the owner, reading on the others.
class NetworkedObject {
public:
    virtual ~NetworkedObject() = default;
    virtual void OnNetworkInstantiate(NetworkingController& /*controller*/, const net::RoomClient::NetObject& /*object*/) {}
    // Writing nothing sends nothing.
    virtual void OnWriteState(net::StreamWriter& /*stream*/) {}
    // Updates are unreliable and sequenced; a read past the end fails in the reader.
    virtual void OnReadState(net::StreamReader& /*stream*/, uint32_t /*sender*/) {}
};

}  // namespace dd
