#pragma once
#include <optional>
#include <string>

#include "platform/storage/PrefValue.h"

namespace dd {

// Small key/value settings that survive restarts (sound switches, the game-data
// JSON, cached scores). A set is visible to reads at once and reaches the disk at
// the next Flush; implementations also flush when destroyed, so a normal quit never
// loses a set. A key holds one kind at a time: setting a string over an int replaces
// it, and reading a key with another kind than it holds returns the default.
class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  virtual int GetInt(const std::string& key, int def = 0) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual float GetFloat(const std::string& key, float def = 0) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& def = "") = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  // The value of a key whatever its kind; none when the key is absent. For callers
  // that must keep a value they cannot use (a record stored with the wrong kind).
  virtual std::optional<PrefValue> GetValue(const std::string& key) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Writes every pending change; false when the write failed (the changes stay
  // pending and visible, and the next Flush tries again).
  virtual bool Flush() = 0;
};

}  // namespace dd
