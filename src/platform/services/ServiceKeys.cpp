/*
 * Fills one ServiceKeys from up to two JSON files. Load reads the shipped file and then the
 * user's, and hands each text to MergeText, which replaces only the fields that are present and
 * well formed, so the order of the two paths decides which value wins. A file or field that fails
 * a check becomes a warning and loading carries on with the values already held.
 */
#include "platform/services/ServiceKeys.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"

namespace dd {
namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxIdBytes = 256;

// Leaves `out` alone when the key is absent or its value is refused, which is what lets a second
// file override single fields. An empty text passes the check and does replace the earlier value.
void TakeText(const nlohmann::json& section, const char* key, std::string& out, const std::string& where,
              const Log& log) {
  auto it = section.find(key);
  if (it == section.end()) return;
  if (!it->is_string() || it->get<std::string>().size() > kMaxIdBytes) {
    log.Warning(where + ": \"" + key + "\" must be a text of at most " + std::to_string(kMaxIdBytes) + " bytes");
    return;
  }
  out = it->get<std::string>();
}

}  // namespace

// The test ignores case, so "your_app_id" counts too. "YOUR_" must stand at the start, while
// "PLACEHOLDER" may stand anywhere.
bool ServiceKeys::IsPlaceholder(const std::string& id) {
  if (id.empty() || std::all_of(id.begin(), id.end(), [](char c) { return c == '0'; })) return true;
  std::string upper = id;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper.rfind("YOUR_", 0) == 0 || upper.find("PLACEHOLDER") != std::string::npos;
}

ServiceKeys ServiceKeys::Load(const std::string& shippedPath, const std::string& userPath, const Log& log) {
  ServiceKeys keys;
  for (const std::string& path : {shippedPath, userPath}) {
    if (path.empty()) continue;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      if (path == shippedPath) log.Warning("Service keys: " + path + " is missing; nothing is configured");
      continue;
    }
    // Asks for one byte more than the limit: a file of 65536 bytes is accepted, and a larger one
    // fills all 65537 and is refused without reading the rest.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
      log.Warning("Service keys: " + path + " is larger than " + std::to_string(kMaxFileBytes) + " bytes, ignored");
      continue;
    }
    keys.MergeText(text, path, log);
  }
  return keys;
}

void ServiceKeys::MergeText(const std::string& text, const std::string& origin, const Log& log) {
  std::string problem;
  nlohmann::json doc = JsonReader::Parse(text, &problem);
  if (doc.is_discarded() || !doc.is_object()) {
    log.Warning("Service keys: " + origin + " is not a JSON object" + (problem.empty() ? "" : " (" + problem + ")"));
    return;
  }
  auto section = [&](const char* name) {
    auto it = doc.find(name);
    // A section that is absent or not an object becomes an empty one, so the lookups below find
    // nothing and change nothing.
    return it != doc.end() && it->is_object() ? *it : nlohmann::json::object();
  };
  nlohmann::json facebook = section("facebook"), google = section("google"), links = section("links");
  TakeText(facebook, "appId", facebookAppId, origin, log);
  TakeText(google, "androidClientId", googleAndroidClientId, origin, log);
  TakeText(google, "iOSClientId", googleIOSClientId, origin, log);
  if (auto it = links.find("regions"); it != links.end()) {
    // The list is taken whole or not at all: names gather here first, and one bad entry keeps the
    // earlier regions. An empty list is valid and clears them.
    std::vector<std::string> regions;
    bool ok = it->is_array() && it->size() <= 64;
    for (const auto& r : ok ? *it : nlohmann::json::array()) {
      if (!r.is_string() || r.get<std::string>().empty() || r.get<std::string>().size() > 32)
        ok = false;
      else
        regions.push_back(r.get<std::string>());
    }
    if (ok)
      linkRegions = std::move(regions);
    else
      log.Warning("Service keys: " + origin + ": \"links.regions\" must be a list of region names");
  }
}

}  // namespace dd
