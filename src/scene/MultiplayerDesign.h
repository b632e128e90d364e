#pragma once
#include <string>
#include <vector>

#include "match/BotDesign.h"
#include "online/MultiplayerRules.h"

namespace dd {

class Log;

// The online mode's designer data (assets/multiplayer.json): the bots that pose as
// online opponents when a search runs out, one per band of player ranks, searched in
// order. Each entry's `bot` names one of `bots` by its title.
class MultiplayerDesign {
 public:
  std::vector<MultiplayerRules::FakePlayer> fakePlayers;
  std::vector<BotDesign> bots;

  static MultiplayerDesign Parse(const std::string& jsonText, const std::string& fileName, const Log& log);
  static MultiplayerDesign ParseFile(const std::string& path, const Log& log);

  // The bot an entry names, or the first bot (the defaults with none).
  BotDesign BotFor(const MultiplayerRules::FakePlayer& player) const;
  // What the flow cannot run with, as "<file>: <field>: ..." lines.
  std::vector<std::string> Check(const std::string& fileName) const;
};

}  // namespace dd
