#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/AnimationCurve.h"
#include "progression/ChallengeConfig.h"
#include "progression/GameData.h"
#include "progression/Reward.h"
#include "shell/Range.h"

namespace dd {

class Log;
class Random;

// The designer configuration of the whole game, loaded from assets/settings.json and
// read-only at run time. Nothing here has a default of its own: every number starts at
// 0 and every list empty until the file fills it.
//
// Operations that would index past a list or divide by zero with some designer value
// return 0 (or none) instead and say so on the optional log.
class GameSettings {
 public:
  // How a shot's strength becomes a force.
  class Force {
   public:
    // Maps the length of a reported shot vector to a force factor.
    AnimationCurve curve;
    float multiplier = 0.0f;

    // curve(t) x multiplier.
    float Evaluate(float t) const;
  };

  // The experience-to-rank table.
  class Ranking {
   public:
    // Shape of the experience needed per rank, over 0..1.
    AnimationCurve curve;
    // The highest rank; also the number of entries of table.
    int32_t maxValue = 0;
    // Experience of the highest rank: the curve's value is scaled by it.
    int32_t maxExperience = 0;
    // table[i] is the experience at which rank i is left for rank i + 1.
    std::vector<int32_t> table;
  };

  class Multiplayer {
   public:
    class Room {
     public:
      // Money staked by each player to enter.
      int32_t bet = 0;
      std::vector<int32_t> levels;
      // The prize for winning a match in this room.
      std::vector<Reward> rewards;

      int32_t randomLevel(Random& random, const Log* log = nullptr) const;
    };

    class Bonus {
     public:
      // A bonus match's level is drawn from min to max, both included.
      Range::Int levels;
      // Hours between two bonus matches.
      int32_t delay = 0;
      std::vector<Reward> winRewards;
      std::vector<Reward> lossRewards;
    };

    class Invite {
     public:
      // Localisation tag of the shared invitation's subject.
      std::string subject;
      // Format text of the invitation; {0} receives the room text. Not localised.
      std::string message;
      std::vector<int32_t> levels;

      int32_t randomLevel(Random& random, const Log* log = nullptr) const;
    };

    // Turn time limit of online matches, seconds.
    float timeLimit = 0.0f;
    // Seconds before the first turn of an online match.
    float startDelay = 0.0f;
    // Each search for an opponent draws its time limit from here, seconds.
    Range::Float searchingLimit;
    int32_t winExp = 0;
    int32_t lossExp = 0;
    Ranking ranking;
    // In the order the room selector steps through them.
    std::vector<Room> rooms;
    Bonus bonus;
    Invite invite;
    // Checkers per side, indexed by level.
    std::vector<int32_t> checkers;
    // Levels played by the driver that keeps both tables in step; every other level is
    // played turn by turn.
    std::vector<int32_t> dynamicLevels;

    // checkers[level], or 0 for a level the list does not cover.
    int32_t GetCheckers(int32_t level, const Log* log = nullptr) const;
  };

  class Tournament {
   public:
    class Stage {
     public:
      // Candidate levels of that stage.
      std::vector<int32_t> levels;

      int32_t randomLevel(Random& random, const Log* log = nullptr) const;
    };

    // Entrants of the first stage; a power of two so that halving ends at one.
    int32_t participants = 0;
    // Hours after a completed tournament before the next may start.
    int32_t cooldown = 0;
    std::vector<Stage> stages;
    // The prize for winning the tournament.
    std::vector<Reward> rewards;

    // A level of that stage; stages past the last use the last one; 0 with no stages
    // or a negative stage.
    int32_t GetLevel(int32_t stage, Random& random, const Log* log = nullptr) const;
  };

  class Challenges {
   public:
    // The challenges in play order; each id equals its position.
    std::vector<ChallengeConfig> list;
    // Ascending thresholds that turn a challenge score into a grade.
    std::vector<int32_t> pointsTable;
    // Turn time limit of challenge matches, seconds.
    float timeLimit = 0.0f;
    // Money paid for one money reward of a challenge result.
    int32_t moneyReward = 0;

    // The number of thresholds: turns a stored result (0..1) back into points.
    float multiplier() const;
    // The number of thresholds that points reaches, and that number over the table's
    // length as progress (0 with an empty table).
    int32_t GetResult(int32_t points, float& progress) const;
    // Appends, in list order, the challenges whose requirement lies above points and at
    // most points + addedPoints: those this gain opened.
    void GetUnlockedChallanges(int32_t points, int32_t addedPoints, std::vector<ChallengeConfig>& result) const;
  };

  class CustomGame {
   public:
    int32_t checkers = 0;
    // The round counts offered; the stored choice is an index into this list.
    std::vector<int32_t> rounds;
  };

  class StartValues {
   public:
    // Money of a new player; also the least money a data migration gives.
    int32_t money = 0;
    // Entries a new player receives. Readers copy them into the player's own list.
    std::vector<GameData::Player::Booster> boosters;
  };

  class DailyRewards {
   public:
    class Item {
     public:
      // Name of the picture shown on the wheel segment.
      std::string icon;
      // Labels the segment; its type chooses the piece animation.
      Reward reward;
      // What is actually paid, one reward per animated piece.
      std::vector<Reward> pieces;
    };

    class RewardedVideo {
     public:
      // Index of the offer's stored timestamp.
      int32_t id = 0;
      Reward reward;
    };

    // The wheel's segments in wheel order.
    std::vector<Item> items;
    int32_t dailySpinDelay = 0;
    // 0 disables extra spins.
    int32_t maxExtraSpins = 0;
    std::vector<RewardedVideo> videos;
    int32_t rewardedVideoDelay = 0;

    // The item at index, or null outside the list.
    const Item* GetItem(int32_t index) const;
  };

  Force force;
  Multiplayer multiplayer;
  Tournament tournament;
  Challenges challenges;
  CustomGame customGame;
  StartValues startValues;
  DailyRewards dailyRewards;
  // Breaks of what the game code relies on, found at load, each "file: field: what".
  // Each is repaired as well as it can be, but the game refuses to start over them.
  std::vector<std::string> designProblems;

  // A designer tool: rebuilds multiplayer.ranking.table from its curve. The game never
  // calls it; the table ships with the settings.
  void CalculateRankingTable(const Log* log = nullptr);

  // Reads settings from JSON text. Every missing or wrong-kind field is reported on the
  // log as one line naming fileName and the field, and reads as 0 or empty; text that
  // does not parse gives empty settings and one line.
  static GameSettings Load(const std::string& jsonText, const std::string& fileName, const Log& log);
  // Load of a file; an unreadable file gives empty settings and one line.
  static GameSettings LoadFile(const std::string& path, const Log& log);
};

}  // namespace dd
