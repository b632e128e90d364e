// The replay of a recorded break with 16 checkers: what the watching device pays per
// key frame, with its whole frame (placements and the physics step between them), and
// the check-and-read of the recording alone. Also the bytes the same break costs on the
// wire, as one recording and as the state stream at 20 updates a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "online/SyncStream.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/net/protocol/CustomTypeRegistry.h"
#include "platform/net/protocol/StreamWriter.h"
#include "platform/physics/PhysicsWorld.h"
#include "table/Checker.h"
#include "table/CheckerTemplate.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"
#include "table/PlaygroundDesign.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The classic table with eight checkers a side and a turn player over them.
struct Table {
  dd::Engine engine{dd::Engine::Options{.seed = 5, .logSink = [](dd::Log::Level, const std::string&) {}}};
  std::vector<dd::Checker*> pieces;
  std::vector<dd::Vector3> start;
  dd::TurnPlayer* player = nullptr;

  Table() {
    dd::PhysicsWorld::Install(engine);
    dd::CheckerTemplate::Register(engine, dd::CheckerTemplate::Design{});
    dd::PlaygroundDesign design;
    design.layouts = {dd::PlaygroundDesign::DefaultClassic()};
    dd::Playground& table = dd::PlaygroundBuilder::Build(engine, design);
    table.InitScheme(0);
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 8; ++i) {
        const dd::Vector3 p = table.GetSpot(side, i);
        auto* c = dd::Checker::Instantiate(engine, *table.checker(), p, table.GetCheckerRotation(side));
        c->Init(i, side, 0, table);
        pieces.push_back(c);
        start.push_back(p);
      }
    engine.Frame(kFrame);
    player = &engine.CreateGameObject("TurnPlayer").AddComponent<dd::TurnPlayer>();
    player->Init(pieces);
  }
  bool AnyMoving() const {
    for (const dd::Checker* c : pieces)
      if (c->inGame() && c->isMoving()) return true;
    return false;
  }
};

// A strong break from the middle of side 0 into side 1, recorded until rest.
const std::vector<uint8_t>& Recording() {
  static const std::vector<uint8_t> bytes = [] {
    Table t;
    dd::Checker& striker = *t.pieces[4];
    t.player->Record(4);
    striker.Hit((t.pieces[11]->position() - striker.position()).normalized() * 900.0f);
    t.engine.Frame(kFrame);
    for (int i = 0; i < 60 * 30 && t.AnyMoving(); ++i) t.engine.Frame(kFrame);
    t.player->Stop();
    return t.player->GetRecords();
  }();
  return bytes;
}

size_t KeyFrames(const dd::TurnPlayer& player, const std::vector<uint8_t>& bytes) {
  size_t n = 0;
  const auto frames = player.Decode(bytes);
  if (frames)
    for (const auto& actor : *frames) n += actor.size();
  return n;
}

void BM_ReplayBreak16(benchmark::State& state) {
  const auto& bytes = Recording();
  Table t;
  const size_t keyFrames = KeyFrames(*t.player, bytes);
  size_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < t.pieces.size(); ++i) {
      t.pieces[i]->Init(t.pieces[i]->id, t.pieces[i]->type(), 0, *t.pieces[i]->playground());
      t.pieces[i]->Place(t.start[i], t.pieces[i]->rotation());
    }
    t.player->Init(t.pieces);
    state.ResumeTiming();
    bool ended = false;
    t.player->Play(bytes, [&] { ended = true; });
    while (!ended) {
      t.engine.Frame(kFrame);
      ++frames;
    }
  }
  state.counters["recording_bytes"] = static_cast<double>(bytes.size());
  state.counters["key_frames"] = static_cast<double>(keyFrames);
  state.counters["updates"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  // Seconds per key frame, printed with its prefix (us).
  state.counters["per_key_frame"] =
      benchmark::Counter(static_cast<double>(keyFrames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeBreak16(benchmark::State& state) {
  const auto& bytes = Recording();
  Table t;
  const size_t keyFrames = KeyFrames(*t.player, bytes);
  for (auto _ : state) benchmark::DoNotOptimize(t.player->Decode(bytes));
  // Seconds per key frame, printed with its prefix (us).
  state.counters["per_key_frame"] =
      benchmark::Counter(static_cast<double>(keyFrames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The break once, streamed the way the streamed driver sends it: an update every third
// 60 Hz frame, each moved piece's record costing at most 29 bytes (13 components).
void BM_WireBytesBreak16(benchmark::State& state) {
  size_t streamBytes = 0, updates = 0, records = 0, recordingBytes = 0;
  for (auto _ : state) {
    Table t;
    dd::net::CustomTypeRegistry types;
    dd::RigidbodyData::Register(types);
    dd::SyncStream stream(t.engine.log());
    stream.LayOut(t.pieces, {});
    dd::Checker& striker = *t.pieces[4];
    t.player->Record(4);
    striker.Hit((t.pieces[11]->position() - striker.position()).normalized() * 900.0f);
    t.engine.Frame(kFrame);
    streamBytes = updates = records = 0;
    for (int i = 0; i < 60 * 30 && t.AnyMoving(); ++i) {
      t.engine.Frame(kFrame);
      if (i % 3 != 0) continue;
      dd::net::StreamWriter w(&types);
      stream.OnSynchronizerWriting(w);
      if (w.empty()) continue;
      ++updates;
      records += stream.syncElementsList.size();
      streamBytes += w.bytes().size();
    }
    t.player->Stop();
    recordingBytes = t.player->GetRecords().size();
  }
  state.counters["recording_bytes"] = static_cast<double>(recordingBytes);
  state.counters["stream_bytes"] = static_cast<double>(streamBytes);
  state.counters["stream_updates"] = static_cast<double>(updates);
  state.counters["stream_records"] = static_cast<double>(records);
  state.counters["records_at_29_bytes"] = static_cast<double>(records * dd::RigidbodyData::kMaxBytes);
}

}  // namespace

BENCHMARK(BM_WireBytesBreak16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplayBreak16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBreak16)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
