// `discduel --replay FILE`: a kept turn played back to the hash its match printed.
#include "app/ReplayCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "match/BotMatchHarness.h"
#include "online/KeptTurn.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "table/Checker.h"
#include "table/Playground.h"

using namespace dd;
namespace fs = std::filesystem;

namespace {

// Records a turn, writes it to a file and has ReplayKeptTurn play it back, all in one process.
// RecordABreak simulates the shot in an engine of its own and returns the turn with the hash and
// counts its table ended on; Write stores the serialized bytes, and Replay runs the command, sorts
// its JSON lines by event name and leaves its log in `logged`. A good file must reproduce those
// values. A damaged one must give code 2 and a log line naming the file, with no event printed.
class ReplayCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder.
    dir = fs::temp_directory_path() / ("discduel-replay-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A strong break on `level`, recorded as the shooter records it, and what its table
  // hashes to once the recorder put its pieces on the references.
  struct Kept {
    TurnRecord record;
    uint64_t hash = 0;
    std::array<int, 2> counts{};
  };
  // The pieces belong to the local engine, so everything the caller needs is copied into Kept
  // before it goes. The order matters: lay out and prepare, start recording, hit, run until still,
  // stop, place, then hash.
  Kept RecordABreak(int32_t level, int perSide) {
    Engine engine(Engine::Options{.seed = 9, .logSink = [](Log::Level, const std::string&) {}});
    PhysicsWorld::Settings physics;
    physics.contactDistance = 0.02f;
    PhysicsWorld::Install(engine, physics);
    const auto assets = BotMatchHarness::LoadAssets(DD_SOURCE_DIR "/assets", engine.log());
    Playground& table = BotMatchHarness::BuildTable(engine, assets.table, assets.checker);
    table.InitScheme(level);
    Kept kept;
    kept.record.level = level;
    // Side 0's pieces come first, so a piece's index is side * perSide + i. Both the striker and
    // the aim below rely on this.
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < perSide; ++i)
        kept.record.pieces.push_back(
            {TurnPlayer::PoseOf(table.GetSpot(side, i), table.GetCheckerRotation(side)), true});
    const std::vector<Checker*> pieces = KeptTurn::LayOut(engine, table, kept.record);
    auto& player = engine.CreateGameObject("TurnPlayer").AddComponent<TurnPlayer>();
    KeptTurn::Prepare(player, kept.record, pieces);
    engine.Frame(1.0f / 60);
    // The second piece of each side: with five a side, piece 1 strikes at piece 6.
    const int striker = 1, aim = perSide + 1;
    EXPECT_TRUE(player.Record(striker));
    // Normalized first, so the strength is the same whatever the distance between the two.
    pieces[striker]->Hit((pieces[aim]->position() - pieces[striker]->position()).normalized() * 900.0f);
    auto moving = [&] {
      for (const Checker* c : pieces)
        if (c->isMoving()) return true;
      return false;
    };
    // One step runs before the first look at moving(), so the loop cannot end before the hit has
    // had a frame to act.
    engine.Frame(1.0f / 60);
    // Stops after 1800 frames, 30 simulated seconds, so a piece that never comes to rest cannot
    // hang the test.
    for (int i = 0; i < 60 * 30 && moving(); ++i) engine.Frame(1.0f / 60);
    player.Stop();
    kept.record.actorIndex = striker;
    kept.record.recording = player.GetRecords();
    player.PlaceAtReferences();
    kept.hash = KeptTurn::Hash(player, pieces);
    kept.counts = KeptTurn::Counts(pieces);
    return kept;
  }

  // Binary mode keeps the bytes from newline translation. The temporary stream closes at the end
  // of its statement, so the file is complete when the path is returned.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Runs the replay; its lines by event name, its log in `logged`.
  int Replay(const std::string& path, std::map<std::string, nlohmann::json>& lines) {
    std::ostringstream out;
    logged.clear();
    const int code =
        ReplayKeptTurn(path, 1, out, Log([this](Log::Level, const std::string& l) { logged += l + "\n"; }));
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
      // With exceptions off, a line that is not JSON gives a discarded value, which is no object
      // and is skipped. If an event comes twice, the later line replaces the earlier.
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object()) lines[j.value("event", "")] = j;
    }
    return code;
  }

  fs::path dir;
  std::string logged;
};

TEST_F(ReplayCommand, AKeptTurnReplaysToTheHashAndCountsItsShooterEndedOn) {
  for (int32_t level : {0, 3}) {
    const Kept kept = RecordABreak(level, 5);
    // An empty recording would leave nothing to replay, and the comparison below would prove
    // little.
    ASSERT_FALSE(kept.record.recording.empty());
    const auto bytes = kept.record.Serialize();
    ASSERT_TRUE(bytes);
    std::map<std::string, nlohmann::json> lines;
    ASSERT_EQ(Replay(Write("turn.ddturn", *bytes), lines), 0) << logged;
    ASSERT_TRUE(lines.count("turn_end")) << "level " << level;
    std::ostringstream hash;
    // The command prints its hash as lowercase hex with no prefix or padding, so the expected text
    // is made the same way.
    hash << std::hex << kept.hash;
    EXPECT_EQ(lines["turn_end"]["hash"], hash.str()) << "level " << level;
    EXPECT_EQ(lines["turn_end"]["checkers"], nlohmann::json(kept.counts)) << "level " << level;
    EXPECT_EQ(lines["replay_start"]["piece"], 1);
    // Both sides together: two times five.
    EXPECT_EQ(lines["replay_start"]["pieces"], 10);
  }
}

TEST_F(ReplayCommand, AFileThatIsNotAKeptTurnOfThisGameIsRefusedNamingIt) {
  // Two a side makes four pieces, so removing one below gives the 3 pieces that the message must
  // name.
  const Kept kept = RecordABreak(0, 2);
  TurnRecord unknownLevel = kept.record;
  unknownLevel.level = 99;
  TurnRecord odd = kept.record;
  odd.pieces.pop_back();
  odd.recording.clear();
  std::vector<uint8_t> cut = *kept.record.Serialize();
  // Losing only the last byte leaves the start of the record readable, so the complaint has to be
  // about the recording.
  cut.pop_back();
  struct Case {
    std::string name;
    std::string path;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"no such file", (dir / "missing.ddturn").string(), "cannot be read"},
      {"not a record", Write("text.ddturn", {'h', 'e', 'l', 'l', 'o'}), "not a turn record"},
      {"cut short", Write("cut.ddturn", cut), "the recording is"},
      {"a level the game has not", Write("level.ddturn", *unknownLevel.Serialize()), "level 99"},
      {"an odd number of pieces", Write("odd.ddturn", *odd.Serialize()), "3 pieces"},
  };
  for (const Case& c : cases) {
    std::map<std::string, nlohmann::json> lines;
    EXPECT_EQ(Replay(c.path, lines), 2) << c.name;
    EXPECT_NE(logged.find(c.path + ": "), std::string::npos) << c.name << ": " << logged;
    EXPECT_NE(logged.find(c.said), std::string::npos) << c.name << ": " << logged;
    // The file has to be checked before the first event is printed, so a reader of the output
    // never sees a replay start that was then refused.
    EXPECT_TRUE(lines.empty()) << c.name;
  }
}

}  // namespace
