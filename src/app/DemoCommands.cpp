/*
 * Turns command line options into the options of three demo runs and passes on their exit codes.
 * The two match commands leave everything else to their harness, whose defaults stand for options
 * not given; the demo shot sets up its own engine and sound, with its defaults chosen here.
 */
#include "app/DemoCommands.h"

#include <iostream>

#include "audio_text/SoundSetup.h"
#include "match/BotMatchHarness.h"
#include "online/FakeMatchHarness.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "table/DemoShot.h"

namespace dd {

int RunDemoShotCommand(const CommandLine& options) {
  // A headless game passes the same false; the empty callback discards the messages.
  auto audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine engine(Engine::Options{.seed = options.seed.value_or(1), .logSink = {}});
  InstallSound(engine, *audio);
  DemoShotOptions demo;
  demo.layout = options.layout.value_or(0);
  DemoShotResult result = RunDemoShot(engine, demo, std::cout);
  // The run's own failure code goes first; a capped run counts as 1 only when it reported none.
  if (result.exitCode != 0) return result.exitCode;
  if (result.capped) {
    engine.log().Error("demo-shot: the table did not come to rest within the step cap");
    return 1;
  }
  return 0;
}

int RunBotVsBotCommand(const CommandLine& options) {
  BotMatchOptions match;
  match.layout = options.layout.value_or(match.layout);
  match.rounds = options.rounds.value_or(match.rounds);
  match.checkers = options.checkers.value_or(match.checkers);
  match.seed = options.seed.value_or(match.seed);
  match.maxSpeed = options.maxSpeed;
  if (options.naiveOpponent) match.opponent = BotMatchHarness::Opponent::Naive;
  return RunBotVsBot(match, std::cout, std::cerr);
}

int RunFakeMatchCommand(const CommandLine& options) {
  FakeMatchHarness::Options match;
  match.layout = options.layout.value_or(match.layout);
  // Handed over still optional, so the harness can tell a missing count from a given one.
  match.checkers = options.checkers;
  match.seed = options.seed.value_or(match.seed);
  return FakeMatchHarness::Run(match, std::cout, std::cerr);
}

}  // namespace dd
