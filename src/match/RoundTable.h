#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/Match.h"
#include "platform/engine/Ref.h"

namespace dd {

class Checker;
class Component;
class Engine;
class Player;
class Playground;
class PlaygroundElement;
class PlaygroundSyncElement;

// The pieces of the round in play, as every driver keeps them: every checker laid out
// (both sides, in creation order, so a checker's place is the same on every device),
// each side's checkers still counted in play, and the layout's self-moving elements.
// It lays a round out, sweeps out what left the table, tells whether anything moves
// and cleans the table; what a driver makes of that is the driver's.
class RoundTable {
 public:
  using Checkers = std::vector<Ref<Checker>>;
  using Players = std::vector<std::shared_ptr<Player>>;
  // Handed to every checker laid out: it left the table.
  using Removal = std::function<void(Checker&)>;

  // What the layout's own elements do in a round.
  enum class Elements {
    Run,    // every element is initialised, the self-moving ones are kept to be refreshed
    Leave,  // the layout is selected and its elements left alone (a replayed table)
  };
  // Which checkers the rest test looks at.
  enum class Counting {
    InPlay,  // only checkers still in the game
    Listed,  // every listed checker, also one that left and still falls
  };

  struct MovingElement {
    Ref<Component> owner;
    PlaygroundSyncElement* element = nullptr;
  };

  // How a round is laid out.
  struct Plan {
    int type = 0;      // the layout scheme
    int checkers = 0;  // a side
    Elements elements = Elements::Run;
    Removal removal;  // handed to every checker
    // Each element of the layout, after it was initialised (a driver looks for mines).
    std::function<void(PlaygroundElement&)> onElement;
    // A layout with fewer spots than checkers: the surplus is not laid out.
    std::function<void(const std::string&)> warn;
  };

  // Lays out a round: the layout first, then for each side in index order its round
  // start is told to the side and its checkers are placed on its spots, a row further
  // on for each round `match` says it has won. Returns why it could not (no template,
  // no checker for a side), or empty.
  std::string LayOut(Engine& engine, Playground& table, const Plan& plan, const Players& players, int firstPlayer,
                     const Match& match);

  // Releases every listed checker no longer in the game and drops it; returns how many
  // each side lost.
  std::array<int, Match::sides> Sweep();
  // A checker that left outside a shot: released and dropped when still listed (true).
  bool Drop(Checker& checker);
  bool AnyMoving(Counting counting) const;
  // Every listed checker at rest at once (a capped shot).
  void RestAll();
  // The checkers in play at rest at once; one that left keeps falling to the floor.
  void RestInPlay();
  // Advances the self-moving elements by the frame time.
  void RefreshElements(float dt);
  // Releases every checker laid out and returns it to the pool.
  void Clean();

  const Checkers& checkers(int side) const;
  int count(int side) const { return static_cast<int>(checkers(side).size()); }
  std::array<int, Match::sides> counts() const { return {count(0), count(1)}; }
  // Side `side`'s checker numbered `id` still listed, or none.
  Checker* Find(int side, int id) const;
  // The checker's place among every checker laid out this round, or -1.
  int IndexOf(const Checker& checker) const;
  const Checkers& elements() const { return elements_; }
  const std::vector<MovingElement>& movingElements() const { return movingElements_; }

 private:
  Checkers elements_;
  std::array<Checkers, Match::sides> checkers_;
  std::vector<MovingElement> movingElements_;
};

}  // namespace dd
