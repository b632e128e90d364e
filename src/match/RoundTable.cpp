/*
 * Keeps three lists for a round: every checker laid out, each side's checkers still counted, and
 * the elements that move by themselves. LayOut fills them, Sweep and Drop shorten only the side
 * lists, and Clean empties all three. Clean has to come between two rounds: LayOut restarts the
 * side lists and the moving elements but appends to the full list, so places in it would otherwise
 * run on from the earlier round.
 */
#include "match/RoundTable.h"

#include <algorithm>

#include "match/Player.h"
#include "platform/engine/Engine.h"
#include "table/Checker.h"
#include "table/Playground.h"
#include "table/PlaygroundElement.h"
#include "table/PlaygroundSyncElement.h"

namespace dd {

std::string RoundTable::LayOut(Engine& engine, Playground& table, const Plan& plan, const Players& players,
                               int firstPlayer, const Match& match) {
  const Template* item = table.checker();
  if (!item) return "the table has no checker template";
  // Cleared even when the elements are left alone, so RefreshElements then has nothing to advance.
  movingElements_.clear();
  std::vector<PlaygroundElement*> layout = table.InitScheme(plan.type);
  if (plan.elements == Elements::Run)
    for (PlaygroundElement* element : layout) {
      // Init comes first, so onElement is handed an element that is already initialised.
      element->Init();
      if (auto* sync = dynamic_cast<PlaygroundSyncElement*>(element))
        movingElements_.push_back({Ref<Component>(dynamic_cast<Component*>(element)), sync});
      if (plan.onElement) plan.onElement(*element);
    }
  for (int side = 0; side < Match::sides; ++side) {
    Player& player = *players[static_cast<size_t>(side)];
    // A side starts a row further on for every round it has won (classic layouts).
    const int level = match.Wins(side);
    const Quaternion rotation = table.GetCheckerRotation(side);
    player.StartRound(firstPlayer);
    Checkers& list = checkers_[static_cast<size_t>(side)];
    list.clear();
    // A hand-made layout has a fixed number of spots: surplus checkers would all land
    // on the table's centre.
    int count = plan.checkers;
    // With 8 checkers planned and 6 spots, count becomes 6 and the side gets ids 0 to 5.
    if (const int room = table.GetSpotCount(side); count > room) {
      if (plan.warn)
        plan.warn("layout " + std::to_string(plan.type) + " has room for " + std::to_string(room) +
                  " checkers of side " + std::to_string(side) + ", not " + std::to_string(count));
      count = room;
    }
    const std::string none = "no checker could be laid out for side " + std::to_string(side);
    // Covers an empty plan as well as a side without spots. A failure on side 1 leaves side 0's
    // checkers on the table and listed until Clean.
    if (count < 1) return none;
    for (int k = 0; k < count; ++k) {
      Checker* checker = Checker::Instantiate(engine, *item, table.GetSpot(side, k, level), rotation);
      if (!checker) return none;
      // Ids restart at 0 for each side, so an id names a checker only together with its side.
      checker->Init(k, side, player.skin, table, plan.removal);
      list.push_back(checker);
      elements_.push_back(checker);
    }
  }
  return {};
}

std::array<int, Match::sides> RoundTable::Sweep() {
  std::array<int, Match::sides> lost{};
  for (int side = 0; side < Match::sides; ++side) {
    Checkers& list = checkers_[static_cast<size_t>(side)];
    // The stable partition keeps the remaining checkers in their order. A reference whose checker
    // no longer exists moves to the tail too and counts as lost.
    auto gone = std::stable_partition(list.begin(), list.end(), [](const Ref<Checker>& ref) {
      Checker* c = ref.get();
      return c && c->inGame();
    });
    for (auto it = gone; it != list.end(); ++it)
      if (Checker* c = it->get()) c->Release();
    // Counted before the erase: 5 listed with 2 gone puts `gone` at index 3, and 5 - 3 gives 2.
    lost[static_cast<size_t>(side)] = static_cast<int>(list.end() - gone);
    list.erase(gone, list.end());
  }
  return lost;
}

bool RoundTable::Drop(Checker& checker) {
  const int side = checker.type();
  if (side < 0 || side >= Match::sides) return false;
  Checkers& list = checkers_[static_cast<size_t>(side)];
  auto it = std::find_if(list.begin(), list.end(), [&](const Ref<Checker>& r) { return r.get() == &checker; });
  // A checker already swept or dropped ends here, so it is not released a second time by a late
  // report.
  if (it == list.end()) return false;
  checker.Release();
  list.erase(it);
  return true;
}

bool RoundTable::AnyMoving(Counting counting) const {
  for (const Checkers& list : checkers_)
    for (const Ref<Checker>& ref : list)
      if (Checker* c = ref.get(); c && (counting == Counting::Listed || c->inGame()) && c->isMoving()) return true;
  return false;
}

void RoundTable::RestAll() {
  for (const Checkers& list : checkers_)
    for (const Ref<Checker>& ref : list)
      if (Checker* c = ref.get()) c->Sleep();
}

void RoundTable::RestInPlay() {
  for (const Checkers& list : checkers_)
    for (const Ref<Checker>& ref : list)
      if (Checker* c = ref.get(); c && c->inGame()) c->Sleep();
}

void RoundTable::RefreshElements(float dt) {
  for (MovingElement& e : movingElements_)
    if (e.owner) e.element->Refresh(dt);
}

void RoundTable::Clean() {
  // Walks the full list because swept and dropped checkers remain only there; Release can
  // therefore reach such a checker again.
  for (Ref<Checker>& ref : elements_)
    if (Checker* c = ref.get()) {
      c->Release();
      c->Remove();
    }
  elements_.clear();
  for (Checkers& list : checkers_) list.clear();
  movingElements_.clear();
}

const RoundTable::Checkers& RoundTable::checkers(int side) const {
  // Gives an out-of-range side an empty list that outlives the call, since a reference is
  // returned.
  static const Checkers none;
  if (side < 0 || side >= Match::sides) return none;
  return checkers_[static_cast<size_t>(side)];
}

Checker* RoundTable::Find(int side, int id) const {
  for (const Ref<Checker>& ref : checkers(side))
    if (Checker* c = ref.get(); c && c->id == id) return c;
  return nullptr;
}

int RoundTable::IndexOf(const Checker& checker) const {
  // Sweep and Drop never shorten this list, so a checker's place holds for the whole round.
  for (size_t i = 0; i < elements_.size(); ++i)
    if (elements_[i].get() == &checker) return static_cast<int>(i);
  return -1;
}

}  // namespace dd
