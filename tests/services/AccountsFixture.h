#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ConsentGate.h"
#include "platform/services/LocalFacebookProvider.h"
#include "platform/services/LocalGoogleProvider.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/TempDir.h"

namespace dd::test {

// One game's engine over a fresh data folder, with the local account providers and the
// consent question answered as the test says.
class AccountsFixture {
 public:
  explicit AccountsFixture(std::optional<ConsentAnswer> consent, std::string facebookAppId = "local-app",
                           std::string dataDir = {})
      : data(dataDir.empty() ? dir.Sub("data") : dataDir),
        engine(Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) { log.push_back(l); }}) {
    engine.services().Own(std::make_unique<DataFolder>(data));
    ConsentGate::Install(engine, consent);
    LocalFacebookProvider::Install(engine, {.dataDir = data, .appId = std::move(facebookAppId), .jsonLines = &lines});
    LocalGoogleProvider::Install(engine, {.dataDir = data, .jsonLines = &lines});
  }

  // Frames (with a short real pause, for worker threads) until done holds or 5 s pass.
  bool FrameUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine.Frame(1.0f / 30);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 30);
  }
  bool Logged(const std::string& part) const {
    for (const std::string& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  TempDir dir;
  std::string data;
  std::vector<std::string> log;
  std::ostringstream lines;
  Engine engine;
};

}  // namespace dd::test
