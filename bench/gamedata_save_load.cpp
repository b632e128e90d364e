// Cost of the whole-record save and load the game does on every pause and quit, for
// a well-played profile: 100 challenge results, 50 skins, 30 video dates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/PreferencesStore.h"
#include "platform/storage/SqlitePreferences.h"
#include "progression/GameData.h"
#include "progression/TimeTool.h"

namespace {

constexpr const char* kKey = "game.resources.data";

dd::GameData LargeRecord() {
  dd::GameData g;
  g.player.money = 123456;
  g.player.stars = 42;
  g.player.boosters = {{0, 17}};
  g.player.experience = 98765;
  g.player.linkedWith = "facebook";
  g.player.skin = 12;
  for (int i = 0; i < 50; ++i) g.player.unlockedSkins.push_back(i);
  for (int i = 0; i < 100; ++i) g.challenges.list.push_back({i, static_cast<float>(i % 5) / 4.0f});
  const int64_t base = 637'134'336'000'000'000;
  for (int i = 0; i < 30; ++i) {
    g.dailyRewards.rewardedVideo.dates.push_back(dd::TimeTool::Encode(base + int64_t(i) * 36'000'000'000));
  }
  g.dailyRewards.dailySpin = {3, dd::TimeTool::Encode(base), 1};
  g.multiplayer.bonusDate = dd::TimeTool::Encode(base);
  g.tournament.date = dd::TimeTool::Encode(base);
  g.tournament.stages = {{{0, 1, 2, 3, 4, 5, 6, 7}}, {{1, 3, 4, 6}}, {{3, 4}}};
  g.version = "1";
  return g;
}

// A scratch folder for the preferences file, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "dd-bench-XXXXXX").string();
    path_ = mkdtemp(templ.data()) ? templ : std::string();
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_SaveJson(benchmark::State& state) {
  dd::GameData g = LargeRecord();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = g.Save();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveJson);

void BM_LoadJson(benchmark::State& state) {
  std::string text = LargeRecord().Save();
  for (auto _ : state) {
    dd::GameData g = dd::GameData::Load(text);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_LoadJson);

// What a pause costs: serialise, store under the key and flush to disk (one
// transaction with synchronous=FULL, so this is mostly fsync).
void BM_SaveToStoreAndFlush(benchmark::State& state) {
  ScratchDir dir;
  auto store = dd::SqlitePreferences::Open(dir.path(), [](const std::string&) {});
  dd::GameData g = LargeRecord();
  for (auto _ : state) {
    g.player.money += 1;  // a real change every time, so every flush writes
    store->SetString(kKey, g.Save());
    if (!store->Flush()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(BM_SaveToStoreAndFlush)->Unit(benchmark::kMicrosecond);

// What a start costs: open the store from disk, read the key and build the record.
void BM_OpenStoreAndLoad(benchmark::State& state) {
  ScratchDir dir;
  {
    auto store = dd::SqlitePreferences::Open(dir.path(), [](const std::string&) {});
    store->SetString(kKey, LargeRecord().Save());
    store->Flush();
  }
  for (auto _ : state) {
    auto store = dd::SqlitePreferences::Open(dir.path(), [](const std::string&) {});
    dd::GameData g = dd::GameData::Load(store->GetString(kKey));
    if (g.challenges.list.size() != 100) state.SkipWithError("record lost");
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_OpenStoreAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
