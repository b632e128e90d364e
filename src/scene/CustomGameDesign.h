#pragma once
#include <optional>
#include <string>
#include <vector>

namespace dd {

class GameSettings;
class Log;

// The designer's custom game: the kinds of side on offer, in the order the side
// buttons step through them, and the table layout every round is played on. The
// checkers and the round counts are in the game settings.
struct CustomGameDesign {
  enum class Kind { Human, Bot };
  struct Side {
    Kind kind = Kind::Human;
    std::string title;  // text tag of the side button's label
  };

  std::vector<Side> sides{{Kind::Human, "Human"}, {Kind::Bot, "Bot"}};
  int scheme = 0;

  // Reads the design file. A field that is missing or of the wrong kind is one line
  // naming it and keeps its default; what the game cannot play with (no sides, a kind
  // it does not know) is a problem of `Check`.
  static CustomGameDesign Parse(const std::string& jsonText, const std::string& fileName, const Log& log,
                                std::vector<std::string>* problems = nullptr);
  static CustomGameDesign ParseFile(const std::string& path, const Log& log,
                                    std::vector<std::string>* problems = nullptr);
  // The rules the custom game relies on, checked once at load: at least one side kind,
  // at least one round count offered, and each of them at least 1 round. Each broken
  // rule is one line naming the file and the field.
  static std::vector<std::string> Check(const GameSettings& settings, const std::string& settingsFile);
};

}  // namespace dd
