/*
 * Turns the designer's JSON text into bot designs and the rank and skin ranges of the fake
 * opponents, and reports what does not fit together. ParseFile reads the file and hands its text
 * to Parse, which logs a bad fake player entry, leaves it out and goes on with the next. Check is
 * a separate pass over the loaded data, because Parse neither compares a minimum with its maximum
 * nor looks up bot titles.
 */
#include "scene/MultiplayerDesign.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"

namespace dd {
namespace {

// `out` is written only after both bounds have proved to be whole numbers, so a failed read leaves
// the caller's value as it was. A bound of 3.5 or a text is refused. The order of the bounds is
// left to Check.
bool ReadRange(const nlohmann::json& o, const char* key, Range::Int& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_object()) return false;
  auto min = it->find("min"), max = it->find("max");
  if (min == it->end() || max == it->end() || !min->is_number_integer() || !max->is_number_integer()) return false;
  out = {min->get<int32_t>(), max->get<int32_t>()};
  return true;
}

}  // namespace

MultiplayerDesign MultiplayerDesign::Parse(const std::string& jsonText, const std::string& fileName, const Log& log) {
  MultiplayerDesign d;
  nlohmann::json root = JsonReader::Parse(jsonText);
  if (!root.is_object()) {
    log.Error(fileName + ": not a JSON object, no fake opponents");
    return d;
  }
  if (auto it = root.find("bots"); it != root.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i)
      d.bots.push_back(BotDesign::Parse((*it)[i].dump(), fileName + ": bots[" + std::to_string(i) + "]", log));
  }
  auto it = root.find("fakePlayers");
  if (it == root.end() || !it->is_array()) return d;
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& entry = (*it)[i];
    const std::string field = fileName + ": fakePlayers[" + std::to_string(i) + "]";
    MultiplayerRules::FakePlayer p;
    if (!entry.is_object() || !ReadRange(entry, "rank", p.rank) || !ReadRange(entry, "skin", p.skin)) {
      log.Warning(field + ": needs rank and skin ranges of whole numbers; left out");
      continue;
    }
    // An entry without a bot title is still kept; BotFor then falls back and Check reports it
    // unless a bot has that same title.
    if (auto bot = entry.find("bot"); bot != entry.end() && bot->is_string()) p.bot = bot->get<std::string>();
    d.fakePlayers.push_back(std::move(p));
  }
  return d;
}

MultiplayerDesign MultiplayerDesign::ParseFile(const std::string& path, const Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Error(path + ": cannot be read, no fake opponents");
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path serves as
  // the name.
  return Parse(text.str(), path.substr(path.find_last_of('/') + 1), log);
}

BotDesign MultiplayerDesign::BotFor(const MultiplayerRules::FakePlayer& player) const {
  // With duplicate titles the first bot in file order wins.
  for (const BotDesign& bot : bots)
    if (bot.title == player.bot) return bot;
  return bots.empty() ? BotDesign{} : bots.front();
}

std::vector<std::string> MultiplayerDesign::Check(const std::string& fileName) const {
  std::vector<std::string> problems;
  if (fakePlayers.empty()) problems.push_back(fileName + ": fakePlayers: needs at least one entry");
  for (size_t i = 0; i < fakePlayers.size(); ++i) {
    const auto& p = fakePlayers[i];
    const std::string field = fileName + ": fakePlayers[" + std::to_string(i) + "]";
    if (p.rank.min > p.rank.max) problems.push_back(field + ".rank: min is above max");
    if (p.skin.min > p.skin.max || p.skin.min < 0) problems.push_back(field + ".skin: not a range of skins from 0");
    bool known = false;
    for (const BotDesign& bot : bots) known = known || bot.title == p.bot;
    if (!known) problems.push_back(field + ".bot: names no entry of bots");
  }
  return problems;
}

}  // namespace dd
