// Figures of the room service on loopback: codec cost, call round trip through the
// server, and relayed calls per second between two clients.
#include <atomic>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/net/RoomClient.h"
#include "platform/net/protocol/MessageCodec.h"
#include "server/RoomServer.h"

namespace {

using dd::net::CallTarget;
using dd::net::Message;
using dd::net::NetValue;
using dd::net::RoomClient;

// Works in memory with no server or socket, so the time is the codec's alone. The message is built
// once outside the loop, and DoNotOptimize keeps the otherwise unused result from being dropped.
void BM_CodecCallRoundTrip(benchmark::State& state) {
  const Message call{Message::CallRelay{2, 1, "ReceiveCommand", {NetValue(3), NetValue(17)}}};
  for (auto _ : state) {
    auto bytes = dd::net::MessageCodec::Encode(call);
    auto decoded = dd::net::MessageCodec::Decode(bytes);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(BM_CodecCallRoundTrip);

// A server on its own thread, as in production, and two clients in one room.
struct Pair {
  std::unique_ptr<dd::server::RoomServer> server;
  std::thread thread;
  // Atomic because the benchmark thread sets it while the server thread reads it between steps.
  std::atomic<bool> stop{false};
  RoomClient a, b;
  uint64_t aGot = 0, bGot = 0;

  Pair() {
    dd::server::ServerOptions o;
    o.region = "eu";
    o.rate = 1e6;
    o.burst = 1e6;
    server = std::make_unique<dd::server::RoomServer>(o);
    std::string error;
    server->Start(error);
    thread = std::thread([this] {
      while (!stop) server->Step(1);
    });
    RoomClient::Settings s;
    s.port = server->port();
    s.gameVersion = "bench";
    a.Connect(s);
    b.Connect(s);
    // The handlers raise plain integers that Until's conditions read, so they must run on the
    // thread that calls Service.
    a.DeclareMethod("Ping", {NetValue::Kind::Int}, [this](const auto&, const auto&) { ++aGot; });
    b.DeclareMethod("Ping", {NetValue::Kind::Int}, [this](const auto&, const auto&) { ++bGot; });
    Until([&] { return a.IsConnected() && b.IsConnected(); });
    RoomClient::RoomOptions room;
    room.name = "bench";
    a.CreateRoom(room);
    Until([&] { return a.InRoom(); });
    b.JoinRoom("bench");
    // Waits for a's own view to hold both players too, so that the first relayed call already has
    // b to go to.
    Until([&] { return b.InRoom() && a.Room()->players.size() == 2; });
  }
  ~Pair() {
    // The flag goes up before the join, or the join would never return. Joining here also means
    // that no Step is running when the members are destroyed.
    stop = true;
    thread.join();
  }
  // Pumps both clients until the condition holds. There is no time limit: a condition that never
  // comes true keeps the benchmark here.
  template <class F>
  void Until(F done) {
    while (!done()) {
      a.Service();
      b.Service();
    }
  }
};

void BM_CallRoundTripThroughServer(benchmark::State& state) {
  Pair pair;
  for (auto _ : state) {
    // One call is in flight at a time, so this measures latency: a sends to All and waits for its
    // own copy to return.
    const uint64_t before = pair.aGot;
    pair.a.Call(1, "Ping", CallTarget::All, {NetValue(1)});
    pair.Until([&] { return pair.aGot > before; });
  }
  state.counters["rtt_us"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CallRoundTripThroughServer)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RelayedCallsPerSecond(benchmark::State& state) {
  Pair pair;
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The target is relative, as bGot is never reset: with 200 received and a batch of 100, the
    // wait ends at 300.
    const uint64_t target = pair.bGot + batch;
    for (int i = 0; i < batch; ++i) pair.a.Call(1, "Ping", CallTarget::Others, {NetValue(i)});
    pair.Until([&] { return pair.bGot >= target; });
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_RelayedCallsPerSecond)->Arg(100)->Arg(1000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
