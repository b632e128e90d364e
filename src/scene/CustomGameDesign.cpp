/*
 * Turns the custom game's JSON into the sides on offer and a table scheme, and checks the game
 * settings that go with them. ParseFile reads the bytes and hands them to Parse, which starts from
 * the struct's defaults and overwrites what it can use. Text that is no JSON object leaves the
 * whole built-in design in place, while an object with unusable sides ends with an empty list.
 * Faults in the sides go to the caller's problem list, or to the log as errors when there is none;
 * the other faults are warnings.
 */
#include "scene/CustomGameDesign.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"
#include "shell/GameSettings.h"

namespace dd {

namespace {
using Json = nlohmann::json;

// The match is exact, so "Human" with a capital gives nullopt and is reported by Parse.
std::optional<CustomGameDesign::Kind> KindNamed(const std::string& name) {
  if (name == "human") return CustomGameDesign::Kind::Human;
  if (name == "bot") return CustomGameDesign::Kind::Bot;
  return std::nullopt;
}
}  // namespace

CustomGameDesign CustomGameDesign::Parse(const std::string& jsonText, const std::string& fileName, const Log& log,
                                         std::vector<std::string>* problems) {
  CustomGameDesign d;
  auto problem = [&](const std::string& field, const std::string& what) {
    std::string line = fileName + ": " + field + " " + what;
    if (problems)
      problems->push_back(line);
    else
      log.Error(line);
  };
  std::string error;
  Json root = JsonReader::Parse(jsonText, &error);
  if (root.is_discarded() || !root.is_object()) {
    log.Warning(fileName + ": " + (error.empty() ? "not a JSON object" : error) + ", the built-in custom game is used");
    return d;
  }
  if (auto it = root.find("scheme"); it == root.end() || !it->is_number_integer())
    log.Warning(fileName + ": scheme missing or not an integer, using " + std::to_string(d.scheme));
  else
    d.scheme = it->get<int>();
  auto sides = root.find("sides");
  if (sides == root.end() || !sides->is_array()) {
    problem("sides", "is missing or not a list: the custom game needs at least one kind of side");
    // The built-in sides are dropped too, so the fault shows as an empty list; the scheme read
    // above is kept.
    d.sides.clear();
    return d;
  }
  d.sides.clear();
  for (size_t i = 0; i < sides->size(); ++i) {
    const Json& s = (*sides)[i];
    const std::string field = "sides[" + std::to_string(i) + "]";
    // A bad entry is skipped and the rest still count. The index is the place in the file: if
    // entry 0 is refused, entry 1 is still reported as sides[1] though it is stored first.
    if (!s.is_object() || !s.contains("kind") || !s["kind"].is_string()) {
      problem(field + ".kind", "is missing or not a text (\"human\" or \"bot\")");
      continue;
    }
    std::optional<Kind> kind = KindNamed(s["kind"].get<std::string>());
    if (!kind) {
      problem(field + ".kind", "is \"" + s["kind"].get<std::string>() + "\", not \"human\" or \"bot\"");
      continue;
    }
    // The kind supplies a title in advance, which stays when the file's title is missing, not a
    // text or empty.
    Side side{*kind, *kind == Kind::Human ? "Human" : "Bot"};
    if (auto t = s.find("title"); t != s.end() && t->is_string() && !t->get<std::string>().empty())
      side.title = t->get<std::string>();
    else
      log.Warning(fileName + ": " + field + ".title missing or not a text, using \"" + side.title + "\"");
    d.sides.push_back(side);
  }
  // Also reached when each entry was refused: a list with one bad entry gives two problems, one
  // for the entry and one for the list.
  if (d.sides.empty()) problem("sides", "is empty: the custom game needs at least one kind of side");
  return d;
}

CustomGameDesign CustomGameDesign::ParseFile(const std::string& path, const Log& log,
                                             std::vector<std::string>* problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Warning(path + ": cannot be read, the built-in custom game is used");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, log, problems);
}

std::vector<std::string> CustomGameDesign::Check(const GameSettings& settings, const std::string& settingsFile) {
  std::vector<std::string> problems;
  const auto& rounds = settings.customGame.rounds;
  if (rounds.empty())
    problems.push_back(settingsFile + ": customGame.rounds is empty: the custom game offers no round count");
  // Each bad count gets its own line: for rounds of 3, 0 and 5 only rounds[1] is reported.
  for (size_t i = 0; i < rounds.size(); ++i)
    if (rounds[i] < 1)
      problems.push_back(settingsFile + ": customGame.rounds[" + std::to_string(i) + "] is " +
                         std::to_string(rounds[i]) + ": a match needs at least 1 round");
  if (settings.customGame.checkers < 1)
    problems.push_back(settingsFile + ": customGame.checkers is " + std::to_string(settings.customGame.checkers) +
                       ": a side needs at least 1 checker");
  return problems;
}

}  // namespace dd
