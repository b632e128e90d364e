/*
 * Looks for a random opponent using a bare engine with one networking controller, trades a
 * greeting and prints the progress as JSON lines. The controller's callbacks move a local outcome
 * from Searching to Met to Heard, or to Failed, while a paced loop runs the frames and watches it.
 * Both ways out of the loop quit the network before the engine shuts down, and only Heard gives
 * exit code 0.
 */
#include "app/FindOpponentCommand.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "app/MatchVersion.h"
#include "online/NetworkingController.h"
#include "online/RoomServiceSetup.h"
#include "platform/engine/Engine.h"
#include "scene/SceneConfig.h"
#include "shell/AssetPaths.h"

namespace dd {
namespace {

constexpr double kSearchSeconds = 30.0;
constexpr double kLingerSeconds = 1.0;  // so the peer also hears our command before we go
constexpr int32_t kHello = 0;

// `fields` is pasted in as it stands, so it must be valid JSON members with a leading comma, such
// as ,"level":0. The flush lets a reader on a pipe see each event at once.
void Line(const Engine& engine, const std::string& event, const std::string& fields = "") {
  std::cout << "{\"event\":\"" << event << "\",\"frame\":" << engine.time().frameCount << fields << "}\n"
            << std::flush;
}

}  // namespace

int RunFindOpponentCommand(const CommandLine& options) {
  Engine engine(Engine::Options{.seed = options.seed, .logSink = {}});
  std::string error;
  if (!RoomServiceSetup::Install(engine, options.server, AssetPath("regions.json"), &error)) {
    engine.log().Error(error);
    return 2;
  }
  auto& net = engine.CreateGameObject("Networking").AddComponent<NetworkingController>();
  net.version = MatchVersion(AssetsPath(), SceneConfig::LoadShipped(engine.log()).version);

  enum class Outcome { Searching, Met, Heard, Failed } outcome = Outcome::Searching;
  double heardAt = 0.0;
  net.onCommandReceived.Subscribe([&](int32_t command, int32_t value, uint32_t sender) {
    Line(engine, "command", ",\"command\":" + std::to_string(command) + ",\"value\":" + std::to_string(value) +
                                ",\"sender\":" + std::to_string(sender));
    // Only the first command after the meeting starts the linger time; later ones are printed but
    // leave heardAt alone, so a talkative peer cannot prolong the run.
    if (outcome == Outcome::Met) {
      outcome = Outcome::Heard;
      heardAt = engine.time().unscaledTime;
    }
  });
  constexpr float kFrame = 1.0f / 60.0f;
  engine.Frame(kFrame);  // the controller starts before it searches
  Line(engine, "searching");
  net.Init(
      0, 0,
      [&](int32_t level) {
        Line(engine, "match_ready", ",\"level\":" + std::to_string(level) +
                                        ",\"master\":" + (net.isMasterClient() ? "true" : "false"));
        outcome = Outcome::Met;
        net.SendToOthers(kHello, net.isMasterClient() ? 1 : 2);
      },
      [&] {
        engine.log().Error("find-opponent: the search failed");
        outcome = Outcome::Failed;
      });

  // The network runs on real time: frames are paced at 60 a second.
  while (outcome != Outcome::Failed) {
    engine.Frame(kFrame);
    double now = engine.time().unscaledTime;
    if (outcome == Outcome::Heard && now - heardAt >= kLingerSeconds) break;
    // The time limit covers the search alone: an opponent met at 29 s still leaves time for the
    // exchange.
    if (outcome == Outcome::Searching && now >= kSearchSeconds) {
      engine.log().Error("find-opponent: no opponent within " + std::to_string(static_cast<int>(kSearchSeconds)) + " s");
      outcome = Outcome::Failed;
      break;
    }
    std::this_thread::sleep_for(std::chrono::duration<float>(kFrame));
  }
  net.Quit();
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);  // let the goodbye leave
  engine.Shutdown();
  if (outcome != Outcome::Heard) return 1;
  Line(engine, "done");
  return 0;
}

}  // namespace dd
