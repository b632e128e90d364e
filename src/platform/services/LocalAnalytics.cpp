/*
 * Records analytics events as JSON lines in a capped file and, if asked, on a stream. Initialize
 * only queues its callback; BeginFrame makes the service ready and runs the callbacks, and events
 * logged before that are dropped. LogEvent builds one JSON object and hands it to Append for the
 * file, then writes it with the frame number to the stream.
 */
#include "platform/services/LocalAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/engine/Engine.h"

namespace dd {

namespace {

nlohmann::json ToJson(const AnalyticsService::Value& v) {
  return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}

}  // namespace

LocalAnalytics& LocalAnalytics::Install(Engine& engine, Options options) {
  // Looked up by the concrete type, so another AnalyticsService already provided does not count as
  // this one.
  if (auto* existing = engine.services().Get<LocalAnalytics>()) return *existing;
  auto& provider = engine.services().Own(std::make_unique<LocalAnalytics>(engine, std::move(options)));
  engine.services().Provide<AnalyticsService>(&provider);
  engine.AddSystem(provider);
  return provider;
}

LocalAnalytics::LocalAnalytics(Engine& engine, Options options) : engine_(engine), options_(std::move(options)) {}

// The engine holds this object as a system, so it must be taken out before the object is gone.
LocalAnalytics::~LocalAnalytics() { engine_.RemoveSystem(*this); }

std::string LocalAnalytics::filePath() const {
  return options_.dataFolder.empty() ? std::string() : options_.dataFolder + "/" + kFileName;
}

// A call after the service is ready is queued as well, so its callback also runs from a later
// BeginFrame and not inside this call.
void LocalAnalytics::Initialize(std::function<void()> done) {
  if (done) onReady_.push_back(std::move(done));
  if (!initialized_) initializing_ = true;
}

void LocalAnalytics::BeginFrame() {
  // Ready a frame after it was asked, as a library that loads its settings would be.
  if (initializing_) {
    initializing_ = false;
    initialized_ = true;
  }
  if (!initialized_ || onReady_.empty()) return;
  std::vector<std::function<void()>> ready;
  // The list is emptied before any callback runs: one that calls Initialize again adds to
  // onReady_, which would upset a loop over it. Its callback waits for the next frame.
  ready.swap(onReady_);
  for (auto& done : ready) done();
}

void LocalAnalytics::ActivateApp() {
  if (initialized_) LogEvent("fb_mobile_activate_app", std::nullopt, {});
}

void LocalAnalytics::LogEvent(const std::string& name, std::optional<double> valueToSum, const Parameters& parameters) {
  if (!initialized_) return;
  nlohmann::json params = nlohmann::json::object();
  for (const auto& [key, value] : parameters) params[key] = ToJson(value);
  // Ticks since the Unix epoch, divided by the ticks in a millisecond.
  const int64_t ms =
      (engine_.application().clock().UtcNowTicks() - Clock::kUnixEpochTicks) / (Clock::kTicksPerSecond / 1000);
  // An event without a value gets null, which keeps it apart from a value of 0.
  nlohmann::json event = {{"name", name},
                          {"value", valueToSum ? nlohmann::json(*valueToSum) : nlohmann::json()},
                          {"parameters", params},
                          {"time", ms}};
  // Names and texts are the game's own; a broken byte is replaced rather than thrown on.
  Append(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (options_.jsonLines) {
    nlohmann::json line = {{"event", "analytics"}, {"frame", engine_.time().frameCount}};
    line.update(event);
    *options_.jsonLines << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n" << std::flush;
  }
}

void LocalAnalytics::Append(const std::string& line) {
  const std::string path = filePath();
  if (path.empty()) return;
  struct stat st {};
  // The 1 is the line break. With the default cap of 262144 and 262000 bytes on disk, a line of
  // 143 just fits and one of 144 moves the file away first. When stat fails nothing is moved, and
  // open makes the file if it is missing.
  if (::stat(path.c_str(), &st) == 0 && size_t(st.st_size) + line.size() + 1 > options_.maxFileBytes)
    std::rename(path.c_str(), (path + ".1").c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;  // analytics never stop the game
  const std::string text = line + "\n";
  // One write with O_APPEND, so the lines of two games on one folder never interleave.
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace dd
