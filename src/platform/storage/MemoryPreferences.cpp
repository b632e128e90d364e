/*
 * Serves typed preferences from one ordered map, with no file behind it. Setters replace whatever
 * the key held, kind included, and getters go through a shared lookup that checks the stored kind.
 * Flush has nothing to write, so it just counts the call and succeeds.
 */
#include "platform/storage/MemoryPreferences.h"

#include <utility>

namespace dd {

namespace {

// T comes from the default's type, and there is no conversion between kinds: if a key holds the
// float 2.0, GetInt(key, 7) returns 7.
template <typename T>
T Lookup(const std::map<std::string, PrefValue>& values, const std::string& key, T def) {
  auto it = values.find(key);
  if (it == values.end()) return def;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return def;
}

}  // namespace

MemoryPreferences::MemoryPreferences(std::map<std::string, PrefValue> initial)
    : values_(std::move(initial)) {}

int MemoryPreferences::GetInt(const std::string& key, int def) { return Lookup(values_, key, def); }
void MemoryPreferences::SetInt(const std::string& key, int value) { values_[key] = value; }

float MemoryPreferences::GetFloat(const std::string& key, float def) {
  return Lookup(values_, key, def);
}
void MemoryPreferences::SetFloat(const std::string& key, float value) { values_[key] = value; }

std::string MemoryPreferences::GetString(const std::string& key, const std::string& def) {
  return Lookup(values_, key, def);
}
void MemoryPreferences::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
}

bool MemoryPreferences::HasKey(const std::string& key) { return values_.count(key) > 0; }
// Unlike the typed getters, this tells an absent key from one stored with another kind.
std::optional<PrefValue> MemoryPreferences::GetValue(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}
void MemoryPreferences::DeleteKey(const std::string& key) { values_.erase(key); }
void MemoryPreferences::DeleteAll() { values_.clear(); }

bool MemoryPreferences::Flush() {
  ++flushCount_;
  return true;
}

}  // namespace dd
