#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/PrefValue.h"
#include "platform/storage/PreferencesStore.h"

namespace dd {

// Preferences kept only in memory: the store of tests, and the fallback when the
// data folder cannot be written (the game runs on, nothing is saved).
class MemoryPreferences : public PreferencesStore {
 public:
  MemoryPreferences() = default;
  explicit MemoryPreferences(std::map<std::string, PrefValue> initial);

  int GetInt(const std::string& key, int def = 0) override;
  void SetInt(const std::string& key, int value) override;
  float GetFloat(const std::string& key, float def = 0) override;
  void SetFloat(const std::string& key, float value) override;
  std::string GetString(const std::string& key, const std::string& def = "") override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  std::optional<PrefValue> GetValue(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Flush() override;

  // Number of Flush calls, so tests can check that a quit path flushed.
  int flushCount() const { return flushCount_; }
  // Every key held, in order, so tests can find keys they cannot name in advance.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
  }

 private:
  std::map<std::string, PrefValue> values_;
  int flushCount_ = 0;
};

}  // namespace dd
