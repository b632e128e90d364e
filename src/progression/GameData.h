#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dd {

// The player's whole persistent state: one tree of plain records, written as JSON
// text in one piece. Field names and their order are the JSON keys and their order,
// so renaming or reordering a field changes the stored format.
class GameData {
 public:
  class Player {
   public:
    class Booster {
     public:
      int32_t kind = 0;
      int32_t count = 0;
    };

    int32_t money = 0;
    int32_t stars = 0;
    std::vector<Booster> boosters;
    int32_t experience = 0;
    std::string linkedWith;
    int32_t skin = 0;
    std::vector<int32_t> unlockedSkins;

    bool CheckSkin(int32_t id) const;
    // No duplicate check: callers unlock only what CheckSkin reported locked.
    void UnlockSkin(int32_t id);
    // The first entry of that kind, or null. The pointer lives as long as the list
    // is not resized.
    Booster* GetBooster(int32_t kind = 0);
    const Booster* GetBooster(int32_t kind = 0) const;
  };

  class Challenges {
   public:
    class Challenge {
     public:
      int32_t id = 0;
      float result = 0.0f;
    };

    std::vector<Challenge> list;

    Challenge* FindChallenge(int32_t id);
    const Challenge* FindChallenge(int32_t id) const;
    bool IsChallengeCompleted(int32_t id) const;
    float GetResult(int32_t id) const;
    // The improvement over the stored result (0 when not better); a first result is
    // stored whatever it is and returned whole.
    float UpdateChallenge(int32_t id, float result);
    int32_t GetLastChallengeId() const;
    // Sum of result x multiplier, each product rounded half to even on its own.
    int32_t GetPoints(int32_t multiplier) const;
  };

  class CustomGame {
   public:
    std::array<int32_t, 2> players{0, 1};
    int32_t rounds = 0;
  };

  class DailyRewards {
   public:
    class DailySpin {
     public:
      int32_t lastItem = 0;
      std::string date;
      int32_t extraSlips = 0;
    };

    class RewardedVideo {
     public:
      std::vector<std::string> dates;

      std::optional<std::string> GetDate(int32_t index = 0) const;
      // Replaces the date at index, or appends when index is the list's length.
      // Indexes beyond the length pad with empty dates (never written by the game)
      // and negative ones are ignored, so no call can corrupt the list.
      void SetDate(int32_t index, const std::string& date);
    };

    DailySpin dailySpin;
    RewardedVideo rewardedVideo;
  };

  class Multiplayer {
   public:
    // One online match as the player's history keeps it.
    class Result {
     public:
      int32_t type = 0;  // the match type's number (0 money, 1 friend, 2 bonus, 3 tournament)
      int32_t won = 0;   // 1 won, 0 lost
      int32_t opponentRank = 0;
      int32_t prize = 0;  // money won
      std::string date;   // stored timestamp of the result
    };
    // The most a history keeps; older results drop off the end.
    static constexpr size_t kHistoryLimit = 20;

    int32_t selectedRoom = 0;
    std::string bonusDate;
    // The last online results, newest first. Stored only when there is one, so a
    // record without online play keeps its old form.
    std::vector<Result> history;

    // Puts `result` first and drops what is past the limit.
    void AddResult(Result result);
  };

  class Tournament {
   public:
    class Stage {
     public:
      std::vector<int32_t> participants;

      bool Contains(int32_t participant) const;
    };

    std::string date;
    int32_t player = 0;
    std::vector<Stage> stages;

    // True when the last stage holds exactly one participant: the winner.
    bool completed() const;
    // Clears the bracket; date and player stay.
    void Init();
  };

  class Tutorial {
   public:
    enum class State : int32_t { Nope = 0, Completed = 1, Skipped = 2 };
    State state = State::Nope;
  };

  // What Load found: whether the text was usable at all, and one line for every
  // field it had to replace by its default.
  struct LoadReport {
    enum class Status {
      Ok,          // parsed; fields listed in problems (if any) fell back to defaults
      Unreadable,  // not JSON or its root is not an object: fresh defaults returned
    };
    Status status = Status::Ok;
    std::vector<std::string> problems;

    bool unreadable() const { return status == Status::Unreadable; }
  };

  Player player;
  Challenges challenges;
  CustomGame customGame;
  DailyRewards dailyRewards;
  Multiplayer multiplayer;
  Tournament tournament;
  Tutorial tutorial;
  std::string version;

  // The record read from JSON text. Absent keys keep their defaults, unknown keys are
  // ignored; a null, wrong-kind or out-of-range value reads as its default. Text that
  // is not a JSON object gives a fresh record; report (when given) tells which case.
  static GameData Load(const std::string& data, LoadReport* report = nullptr);
  // The JSON text of the whole record. Non-finite floats are written as 0 so that the
  // text always loads back.
  std::string Save() const;
};

}  // namespace dd
