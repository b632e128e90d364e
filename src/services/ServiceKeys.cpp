/*
 * Collects service identifiers from two JSON files into one map. Load merges the shipped file
 * first and the user's second, and Merge overwrites, so the user's file wins key by key while keys
 * it leaves out keep their shipped text. Get answers an unknown key with an empty text, which
 * IsPlaceholder counts as not configured.
 */
#include "services/ServiceKeys.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"

namespace dd {

namespace {
constexpr size_t kMaxFileBytes = 64 * 1024;  // a few ids; anything larger is not ours
}

ServiceKeys ServiceKeys::Load(const std::string& shippedPath, const std::string& userPath, const Log& log) {
  ServiceKeys keys;
  for (const std::string& path : {shippedPath, userPath}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::string text;
    // Asks for one byte more than the limit: a count of 65537 proves the file too large without
    // reading the rest.
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
      log.Warning(path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes; its service keys are ignored");
      continue;
    }
    keys.Merge(text, path, log);
  }
  return keys;
}

void ServiceKeys::Merge(const std::string& text, const std::string& source, const Log& log) {
  std::string error;
  const auto json = JsonReader::Parse(text, &error);
  if (!json.is_object()) {
    log.Warning(source + ": " + (error.empty() ? "not a JSON object" : error) + "; its service keys are ignored");
    return;
  }
  for (const auto& [section, entries] : json.items()) {
    if (!entries.is_object()) continue;
    for (const auto& [key, value] : entries.items()) {
      // A value that is not a text leaves whatever an earlier file set for the same key.
      if (value.is_string())
        values_[section + "." + key] = value.get<std::string>();
      else
        log.Warning(source + ": " + section + "." + key + " is not a text; ignored");
    }
  }
}

std::string ServiceKeys::Get(const std::string& section, const std::string& key) const {
  const auto it = values_.find(section + "." + key);
  return it == values_.end() ? std::string() : it->second;
}

bool ServiceKeys::IsPlaceholder(const std::string& value) {
  if (value.empty() || value.rfind("REPLACE_ME", 0) == 0) return true;
  // "0000" is a placeholder, "1000" is not.
  return std::all_of(value.begin(), value.end(), [](char c) { return c == '0'; });
}

}  // namespace dd
