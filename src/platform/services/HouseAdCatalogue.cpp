/*
 * Reads the list of house advertisements from JSON and looks entries up by placement id. Load
 * reads the file and hands its text to Parse, which checks everything before giving a catalogue
 * out. Load turns a failure into a warning and an empty catalogue, so its callers have no error to
 * handle.
 */
#include "platform/services/HouseAdCatalogue.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"

namespace dd {
namespace {

std::optional<HouseAdCatalogue::Kind> KindNamed(const std::string& name) {
  if (name == "banner") return HouseAdCatalogue::Kind::Banner;
  if (name == "video") return HouseAdCatalogue::Kind::Video;
  if (name == "interstitial") return HouseAdCatalogue::Kind::Interstitial;
  return std::nullopt;
}

// A missing key and a value of another type both give an empty string, so Parse can reject them
// with one test.
std::string Text(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// All or nothing: the first bad entry rejects the whole text, and no partly filled catalogue gets
// out.
std::optional<HouseAdCatalogue> HouseAdCatalogue::Parse(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<HouseAdCatalogue> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::string parseError;
  nlohmann::json doc = JsonReader::Parse(text, &parseError);
  if (doc.is_discarded()) return fail(parseError);
  if (!doc.is_object() || !doc.contains("placements") || !doc["placements"].is_array())
    return fail("\"placements\" must be a list");
  HouseAdCatalogue out;
  out.defaultPlacement = Text(doc, "defaultPlacement");
  for (const auto& item : doc["placements"]) {
    if (!item.is_object()) return fail("each placement must be an object");
    Entry e;
    e.placement = Text(item, "placement");
    e.creative = Text(item, "creative");
    auto kind = KindNamed(Text(item, "kind"));
    if (e.placement.empty() || e.creative.empty() || !kind)
      return fail("a placement needs \"placement\", \"creative\" and a \"kind\" of banner, video or interstitial");
    // The picture is named inside the folder: no way out of it.
    if (e.creative.find('/') != std::string::npos || e.creative.find('\\') != std::string::npos)
      return fail("creative \"" + e.creative + "\" must be a file name inside the folder");
    e.kind = *kind;
    // Optional: without it the entry keeps the default of 5. Both 0 and 120 are accepted. The
    // finite test is needed because NaN would pass both range comparisons.
    if (auto s = item.find("seconds"); s != item.end()) {
      if (!s->is_number() || !std::isfinite(s->get<double>()) || s->get<double>() < 0 || s->get<double>() > 120)
        return fail("\"seconds\" of " + e.placement + " must be between 0 and 120");
      e.seconds = s->get<float>();
    }
    out.entries.push_back(std::move(e));
  }
  // Waits until the list is complete, since the default may name any entry in it. Leaving the
  // default out is allowed.
  if (!out.defaultPlacement.empty() && !out.Find(out.defaultPlacement))
    return fail("\"defaultPlacement\" " + out.defaultPlacement + " is not in the list");
  return out;
}

HouseAdCatalogue HouseAdCatalogue::Load(const std::string& folder, const Log& log) {
  std::string path = folder + "/catalogue.json";
  std::ifstream in(path, std::ios::binary);
  HouseAdCatalogue out;
  if (!in) {
    log.Warning("House ads: no " + path + "; no advertisement is ever ready");
  } else {
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (auto parsed = Parse(text.str(), &error))
      out = std::move(*parsed);
    else
      log.Warning("House ads: " + path + ": " + error + "; no advertisement is ever ready");
  }
  // Set last, because the assignment from Parse replaces the whole object and Parse knows no
  // folder.
  out.folder = folder;
  return out;
}

// If two entries share a placement, the first wins. The pointer goes into entries, so it holds
// only while that list is unchanged. An empty id with no default finds nothing.
const HouseAdCatalogue::Entry* HouseAdCatalogue::Find(const std::string& placement) const {
  const std::string& id = placement.empty() ? defaultPlacement : placement;
  if (id.empty()) return nullptr;
  for (const Entry& e : entries)
    if (e.placement == id) return &e;
  return nullptr;
}

}  // namespace dd
