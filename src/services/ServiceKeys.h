#pragma once
#include <map>
#include <string>

namespace dd {

class Log;

// The identifiers of the outside services (leaderboard, sign-in, ...) from
// assets/services.json, each section's keys overridden by the same section of the
// user's own services.json in the data folder. A key that is missing, empty or still
// a placeholder (REPLACE_ME..., or only zeros) is not configured.
class ServiceKeys {
 public:
  // Missing files are fine; a broken one is a line in `log` and changes nothing.
  static ServiceKeys Load(const std::string& shippedPath, const std::string& userPath, const Log& log);
  // Reads one file's text over what is already there (for tests and the loader).
  void Merge(const std::string& text, const std::string& source, const Log& log);

  // "section.key"'s text; empty when it is not there or not a text.
  std::string Get(const std::string& section, const std::string& key) const;
  static bool IsPlaceholder(const std::string& value);
  bool Configured(const std::string& section, const std::string& key) const {
    return !IsPlaceholder(Get(section, key));
  }

 private:
  std::map<std::string, std::string> values_;  // by "section.key"
};

}  // namespace dd
