#pragma once
#include <array>
#include <string>
#include <vector>

#include "match/BotDesign.h"

namespace dd {

class GameSettings;
class Log;

// The designer's side of the challenges beyond the settings' list: the bots the list's
// `opponent` numbers pick, the result titles and tips by grade, and how many entries
// make one page of the list.
class ChallengesDesign {
 public:
  static constexpr size_t kGrades = 5;

  std::vector<BotDesign> opponents;
  std::array<std::string, kGrades> titles{"Fail", "Done", "Well", "Good", "Perfect"};
  std::array<std::string, kGrades> tips{"", "TwoStarsTip", "ThreeStarsTip", "FourStarsTip", ""};
  int buttonsPerPage = 12;

  // Fields of the wrong kind are reported and keep their defaults.
  static ChallengesDesign Parse(const std::string& jsonText, const std::string& fileName, const Log& log);
  static ChallengesDesign ParseFile(const std::string& path, const Log& log);

  // What the challenge code relies on and cannot repair, each as "file: field: what":
  // every opponent number within the opponents, a page of at least one entry, and a
  // points table of four thresholds (one per grade above the lowest).
  std::vector<std::string> Check(const GameSettings& settings, const std::string& settingsFile,
                                 const std::string& designFile) const;
};

}  // namespace dd
