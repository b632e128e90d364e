/*
 * Turns the challenge design's JSON into a ChallengesDesign and compares it with the game
 * settings. ParseFile loads the text and hands it to Parse, which starts from a default design and
 * overwrites only the fields that pass its tests. Trouble found while parsing goes to the log, and
 * a design still comes back. Check is a separate step on the parsed result: it returns its
 * findings as texts and changes nothing.
 */
#include "scene/ChallengesDesign.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"
#include "shell/GameSettings.h"

namespace dd {

ChallengesDesign ChallengesDesign::Parse(const std::string& jsonText, const std::string& fileName, const Log& log) {
  ChallengesDesign d;
  nlohmann::json root = JsonReader::Parse(jsonText);
  if (!root.is_object()) {
    log.Error(fileName + ": not a JSON object, the challenges have no opponents");
    return d;
  }
  // A missing key keeps the default silently; only a value of the wrong kind is logged.
  if (auto it = root.find("buttonsPerPage"); it != root.end()) {
    if (it->is_number_integer())
      d.buttonsPerPage = it->get<int>();
    else
      log.Warning(fileName + ": buttonsPerPage is not a whole number, using " + std::to_string(d.buttonsPerPage));
  }
  auto texts = [&](const char* key, std::array<std::string, kGrades>& out) {
    auto it = root.find(key);
    if (it == root.end()) return;
    // The length is judged for the whole list: four titles leave all five defaults in place. In a
    // list of the right length, an entry that is not a string keeps just its own default.
    if (!it->is_array() || it->size() != kGrades) {
      log.Warning(fileName + ": " + key + " is not a list of " + std::to_string(kGrades) + " tags, using the defaults");
      return;
    }
    for (size_t i = 0; i < kGrades; ++i)
      if ((*it)[i].is_string()) out[i] = (*it)[i].get<std::string>();
  };
  texts("titles", d.titles);
  texts("tips", d.tips);
  if (auto it = root.find("opponents"); it != root.end() && it->is_array()) {
    // Each entry adds exactly one design, so positions stay equal to the opponent numbers in the
    // settings. The third entry is labelled "opponents[2]" in the log.
    for (size_t i = 0; i < it->size(); ++i)
      d.opponents.push_back(
          BotDesign::Parse((*it)[i].dump(), fileName + ": opponents[" + std::to_string(i) + "]", log));
  } else {
    log.Error(fileName + ": opponents is missing or not a list");
  }
  return d;
}

ChallengesDesign ChallengesDesign::ParseFile(const std::string& path, const Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Error(path + ": cannot be read, the challenges have no opponents");
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path serves as
  // the name.
  return Parse(text.str(), path.substr(path.find_last_of('/') + 1), log);
}

std::vector<std::string> ChallengesDesign::Check(const GameSettings& settings, const std::string& settingsFile,
                                                 const std::string& designFile) const {
  std::vector<std::string> problems;
  const auto& list = settings.challenges.list;
  for (size_t i = 0; i < list.size(); ++i) {
    const int opponent = list[i].opponent;
    // With three opponents, 0 to 2 pass, while -1 and 3 are each reported.
    if (opponent < 0 || static_cast<size_t>(opponent) >= opponents.size())
      problems.push_back(settingsFile + ": challenges.list[" + std::to_string(i) + "].opponent: is " +
                         std::to_string(opponent) + ", but " + designFile + " has " + std::to_string(opponents.size()) +
                         " opponents");
  }
  if (settings.challenges.pointsTable.size() != kGrades - 1)
    problems.push_back(settingsFile + ": challenges.pointsTable: has " +
                       std::to_string(settings.challenges.pointsTable.size()) + " thresholds, not " +
                       std::to_string(kGrades - 1) + " (one per grade above Fail)");
  if (buttonsPerPage < 1)
    problems.push_back(designFile + ": buttonsPerPage: is " + std::to_string(buttonsPerPage) +
                       ", a page needs at least 1 entry");
  return problems;
}

}  // namespace dd
