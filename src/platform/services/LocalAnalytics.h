#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/services/AnalyticsService.h"

namespace dd {

class Engine;

// The analytics library that works on this machine: every event becomes one JSON line
// (name, value, parameters, time in Unix milliseconds of the game's clock) appended to
// analytics.jsonl in the data folder, and in machine mode an `analytics` line on
// stdout. The file is capped: a line that would take it past the cap first moves it to
// analytics.jsonl.1 (replacing the one before), so the events on disk never exceed
// twice the cap and the newest are always kept.
class LocalAnalytics : public AnalyticsService, public EngineSystem {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  struct Options {
    std::string dataFolder;             // empty: no file
    std::ostream* jsonLines = nullptr;  // machine mode's stdout; none: silent
    size_t maxFileBytes = 256 * 1024;
  };

  // The engine's provider (made, registered as its analytics and driven by its frames
  // on first call; later calls return the same one and ignore `options`).
  static LocalAnalytics& Install(Engine& engine, Options options);
  LocalAnalytics(Engine& engine, Options options);
  ~LocalAnalytics() override;

  void Initialize(std::function<void()> done) override;
  bool isInitialized() const override { return initialized_; }
  void ActivateApp() override;
  void LogEvent(const std::string& name, std::optional<double> valueToSum, const Parameters& parameters) override;

  void BeginFrame() override;
  std::string filePath() const;

 private:
  void Append(const std::string& line);

  Engine& engine_;
  Options options_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::vector<std::function<void()>> onReady_;
};

}  // namespace dd
