/*
 * Replays one kept turn on a table built for it and prints what came of it. The file is read
 * first, then physics and the table are set up, the record is checked against that table, and the
 * pieces are laid out and handed to the player. Frames of fixed length run until the player
 * reports the end. Every failure returns 2 before the first JSON line is written.
 */
#include "app/ReplayCommand.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "match/BotMatchHarness.h"
#include "online/KeptTurn.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/math/JsonLine.h"
#include "platform/physics/PhysicsWorld.h"
#include "shell/AssetPaths.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Far beyond any kept turn (a whole recording, every piece moving every update).
constexpr std::streamoff kMaxFileBytes = 64 << 20;

}  // namespace

// Opening at the end makes tellg give the file's size, so the limit is checked before any memory
// is taken. An empty file passes the size check and is left to TurnRecord::Parse to judge.
std::optional<TurnRecord> ReadKeptTurn(const std::string& path, const Log& log) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    log.Error(path + ": cannot be read");
    return std::nullopt;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxFileBytes) {
    log.Error(path + ": " + std::to_string(size) + " bytes, not a kept turn");
    return std::nullopt;
  }
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  std::string error;
  auto record = TurnRecord::Parse(bytes, &error);
  if (!record) log.Error(path + ": " + error);
  return record;
}

int RunReplayCommand(const CommandLine& options) {
  // options.replay must be set, as it is dereferenced unchecked; without a given seed the engine
  // gets 1.
  return ReplayKeptTurn(*options.replay, options.seed.value_or(1), std::cout, Log(Log::StderrSink()));
}

int ReplayKeptTurn(const std::string& path, uint64_t seed, std::ostream& out, const Log& log) {
  // The sink holds `log` by reference, so the caller's log has to outlive this engine, which it
  // does as the engine is local.
  Engine engine(Engine::Options{
      .seed = seed, .logSink = [&log](Log::Level level, const std::string& line) { log.Write(level, line); }});
  const auto record = ReadKeptTurn(path, engine.log());
  if (!record) return 2;
  PhysicsWorld::Settings physics;
  physics.contactDistance = 0.02f;  // as the online match's tables
  PhysicsWorld::Install(engine, physics);
  const BotMatchHarness::Assets assets = BotMatchHarness::LoadAssets(AssetsPath(), engine.log());
  Playground& table = BotMatchHarness::BuildTable(engine, assets.table, assets.checker);
  // The check needs the built table and comes before LayOut, so no piece is laid out for a record
  // that does not fit.
  if (std::string problem = KeptTurn::Check(*record, table); !problem.empty()) {
    engine.log().Error(path + ": " + problem);
    return 2;
  }
  const std::vector<Checker*> pieces = KeptTurn::LayOut(engine, table, *record);
  auto& player = engine.CreateGameObject("TurnPlayer").AddComponent<TurnPlayer>();
  KeptTurn::Prepare(player, *record, pieces);
  // `fields` is pasted in straight after the frame number, so it must be empty or begin with its
  // own comma.
  auto line = [&engine, &out](const std::string& event, const std::string& fields) {
    out << "{\"event\":\"" << event << "\",\"frame\":" << engine.time().frameCount << fields << "}\n";
  };
  bool ended = false;
  if (!player.Play(record->recording, [&ended] { ended = true; })) return 2;
  line("replay_start", ",\"level\":" + std::to_string(record->level) + ",\"piece\":" +
                           std::to_string(record->actorIndex) + ",\"pieces\":" + std::to_string(pieces.size()));
  // The callback sets `ended` during a frame and the next test stops the loop. The bound keeps a
  // turn that never reports its end from running forever: at most kMaxTime + 2 frames.
  for (int32_t i = 0; !ended && i <= TurnPlayer::kMaxTime + 1; ++i) engine.Frame(kFrame);
  const auto counts = KeptTurn::Counts(pieces);
  std::ostringstream fields;
  // std::hex stays in force on the stream, so the counts go in before it to remain decimal. The
  // hash is quoted because hex digits are not a JSON number.
  fields << ",\"checkers\":[" << counts[0] << "," << counts[1] << "],\"hash\":\"" << std::hex
         << KeptTurn::Hash(player, pieces) << "\"";
  line("turn_end", fields.str());
  // Comes last because the counts and the hash are still read from the engine's live objects.
  engine.Shutdown();
  return 0;
}

}  // namespace dd
