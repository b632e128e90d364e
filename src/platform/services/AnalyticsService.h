#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dd {

// App events as an analytics library takes them: a name, an optional value to sum and
// named parameters. The library initialises asynchronously; what is logged before it
// is ready is the caller's to drop.
class AnalyticsService {
 public:
  using Value = std::variant<bool, int64_t, std::string>;
  using Parameters = std::vector<std::pair<std::string, Value>>;

  virtual ~AnalyticsService() = default;
  // done runs on a later frame, once the library is ready.
  virtual void Initialize(std::function<void()> done) = 0;
  virtual bool isInitialized() const = 0;
  // The app came to the front (a start or a resume).
  virtual void ActivateApp() = 0;
  virtual void LogEvent(const std::string& name, std::optional<double> valueToSum, const Parameters& parameters) = 0;
};

}  // namespace dd
