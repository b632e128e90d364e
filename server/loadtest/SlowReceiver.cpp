/*
 * Drives two clients from one loop: the sender opens a hidden room, the receiver joins it by name,
 * and the sender then calls it with large blobs while the receiver is serviced at long intervals.
 * The results are plain fields written by this thread, so they are to be read after it has been
 * joined.
 */
#include "server/loadtest/SlowReceiver.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/net/RoomClient.h"
#include "server/loadtest/LoadWorker.h"

namespace dd::loadtest {

using net::NetValue;
using net::RoomClient;

namespace {
constexpr int64_t kReadEveryUs = 300000;
constexpr size_t kBlobBytes = 1000 * 1000;  // under the server's default message limit
}  // namespace

void SlowReceiver::Run(const std::atomic<bool>& sending, const std::atomic<bool>& stop) {
  RoomClient sender, receiver;
  RoomClient::Settings s;
  s.host = options_.host;
  s.port = options_.port;
  s.gameVersion = options_.version;
  s.timeoutMs = 10000;  // slow, not gone
  // The process id keeps the rooms of load tests running side by side apart.
  const std::string room = "slow" + std::to_string(::getpid());
  receiver.callbacks().onDisconnected = [this](RoomClient::DisconnectCause, const std::string& why) {
    dropped_ = true;
    reason_ = why;
  };
  receiver.DeclareMethod("Blob", {NetValue::Kind::Bytes}, [](const auto&, const auto&) {});
  sender.callbacks().onConnectedToMaster = [&] {
    RoomClient::RoomOptions o;
    o.name = room;
    o.visible = false;
    sender.CreateRoom(o);
  };
  sender.Connect(s);
  receiver.Connect(s);
  const NetValue blob(NetValue::Bytes(kBlobBytes, 0x5a));
  // At 4 calls a second this is 250000 us between calls.
  const int64_t sendEveryUs = static_cast<int64_t>(1e6 / options_.slowCallsPerSecond);
  int64_t nextRead = 0, nextSend = 0;
  bool joinAsked = false;
  while (!stop) {
    const int64_t now = NowUs();
    sender.Service();
    const bool paired = receiver.InRoom() && sender.InRoom() && sender.Room()->players.size() == 2;
    // Should the pair break up, paired turns false and the receiver is serviced on every pass
    // again.
    if (!paired || now >= nextRead) {  // quick until paired, then slow
      receiver.Service();
      nextRead = now + kReadEveryUs;
    }
    // The result is kept, so a refused request is tried again on the next pass and an accepted one
    // is not repeated.
    if (!joinAsked && receiver.IsConnected() && sender.InRoom()) joinAsked = receiver.JoinRoom(room);
    if (sending && paired && !dropped_ && now >= nextSend) {
      nextSend = now + sendEveryUs;
      if (sender.Call(0, "Blob", net::CallTarget::Others, {blob})) bytesSent_ += kBlobBytes;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  sender.Disconnect();
  sender.Service();
}

}  // namespace dd::loadtest
