/*
 * Reads the region list from JSON text or a file into a RegionTable, checking it as it goes. The
 * first problem ends the parse with a message and no table, so callers never get a half-filled
 * one. Load adds the file path to whatever Parse reports.
 */
#include "platform/net/RegionTable.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/storage/JsonReader.h"

namespace dd::net {

// The match is exact and case-sensitive. The pointer leads into the regions vector, so it is valid
// only until that vector changes.
const RegionTable::Entry* RegionTable::Find(std::string_view region) const {
  for (const auto& e : regions)
    if (e.region == region) return &e;
  return nullptr;
}

bool RegionTable::IsRegionName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<RegionTable> RegionTable::Parse(std::string_view text, std::string* error) {
  auto fail = [error](const std::string& why) -> std::optional<RegionTable> {
    if (error) *error = why;
    return std::nullopt;
  };
  const auto json = JsonReader::Parse(text);
  if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
  RegionTable table;
  if (json.contains("region")) {
    if (!json["region"].is_string()) return fail("\"region\" must be a text");
    table.fixedRegion = json["region"].get<std::string>();
    // An empty name is accepted because it stands for automatic choice.
    if (!table.fixedRegion.empty() && !IsRegionName(table.fixedRegion)) return fail("\"region\" is not a region name");
  }
  if (json.contains("localPort")) {
    const auto& p = json["localPort"];
    // The type is tested before the value is read, and the range before the cast: 65537 would
    // otherwise wrap to port 1. A value written as 80.0 is not an integer and is refused.
    if (!p.is_number_integer() || p.get<int64_t>() < 1 || p.get<int64_t>() > 65535)
      return fail("\"localPort\" must be a port 1..65535");
    table.localPort = static_cast<uint16_t>(p.get<int64_t>());
  }
  if (json.contains("regions")) {
    if (!json["regions"].is_array()) return fail("\"regions\" must be a list");
    size_t i = 0;
    for (const auto& r : json["regions"]) {
      const std::string where = "regions[" + std::to_string(i++) + "]";
      if (!r.is_object() || !r.contains("name") || !r["name"].is_string() || !r.contains("address") ||
          !r["address"].is_string())
        return fail(where + " needs a \"name\" and an \"address\" text");
      Entry e;
      e.region = r["name"].get<std::string>();
      if (!IsRegionName(e.region)) return fail(where + ".name is not a region name");
      // Find returns the first match, so a second entry with the same name could never be reached.
      if (table.Find(e.region)) return fail(where + ".name repeats region " + e.region);
      std::string why;
      const auto endpoint = Endpoint::Parse(r["address"].get<std::string>(), &why);
      if (!endpoint) return fail(where + ".address: " + why);
      e.endpoint = *endpoint;
      table.regions.push_back(std::move(e));
    }
  }
  // This check waits until the list has been read, since it needs the complete set of names.
  if (!table.fixedRegion.empty() && !table.Find(table.fixedRegion))
    return fail("\"region\" names " + table.fixedRegion + ", which is not listed in \"regions\"");
  return table;
}

std::optional<RegionTable> RegionTable::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  auto table = Parse(text.str(), &why);
  if (!table && error) *error = path + ": " + why;
  return table;
}

}  // namespace dd::net
