/*
 * Rebuilds a recorded turn on a table, ready for a turn player to replay, and sums up the table as
 * a hash and as counts a side. LayOut relies on a record that passed Check: it divides by half the
 * piece count and dereferences the table's checker. Its pieces go to Prepare, which pairs them
 * with the recorded start poses, and then to Hash and Counts, which read the in-play flags as they
 * are at the call.
 */
#include "online/KeptTurn.h"

#include "online/PoseHash.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd {

std::string KeptTurn::Check(const TurnRecord& record, const Playground& table) {
  const int32_t layouts = static_cast<int32_t>(table.schemes.size());
  if (record.level < 0 || record.level >= layouts)
    return "level " + std::to_string(record.level) + ": the table has levels 0 to " + std::to_string(layouts - 1);
  if (record.pieces.empty() || record.pieces.size() % 2 != 0)
    return std::to_string(record.pieces.size()) + " pieces cannot be two equal sides";
  if (!table.checker()) return "the table has no checker to lay out";
  return {};
}

std::vector<Checker*> KeptTurn::LayOut(Engine& engine, Playground& table, const TurnRecord& record) {
  table.InitScheme(record.level);
  const int perSide = static_cast<int>(record.pieces.size() / 2);
  std::vector<Checker*> pieces;
  for (size_t i = 0; i < record.pieces.size(); ++i) {
    // With 6 pieces perSide is 3, so piece 4 gets side 4 / 3 = 1 and number 4 % 3 = 1.
    const int side = static_cast<int>(i) / perSide, number = static_cast<int>(i) % perSide;
    TurnPlayer::Actor start;
    start.reference = record.pieces[i].pose;
    Checker* c = Checker::Instantiate(engine, *table.checker(), start.position(), start.rotation());
    if (!c) continue;
    c->Init(number, side, side, table);
    c->Place(start.position(), start.rotation());
    // A piece out of play lies off the table: the out-of-table test takes it out.
    if (!record.pieces[i].inGame) {
      c->Move(start.position(), start.rotation());
      // Move may have taken the piece out already; one still in play after it is removed here, so
      // the recorded flag wins over the pose.
      if (c->inGame()) c->Explode(Vector3::zero());
    }
    pieces.push_back(c);
  }
  return pieces;
}

void KeptTurn::Prepare(TurnPlayer& player, const TurnRecord& record, const std::vector<Checker*>& pieces) {
  std::vector<TurnPlayer::Pose> references;
  for (const TurnRecord::Piece& p : record.pieces) references.push_back(p.pose);
  player.Init(pieces, references);
}

uint64_t KeptTurn::Hash(const TurnPlayer& player, const std::vector<Checker*>& pieces) {
  std::vector<TurnPlayer::Pose> poses;
  for (const TurnPlayer::Actor& a : player.actors()) poses.push_back(a.reference);
  std::vector<bool> inPlay;
  // A null piece counts as out of play but keeps its slot, so flag i still belongs to piece i.
  for (const Checker* c : pieces) inPlay.push_back(c && c->inGame());
  return PoseHash(poses, inPlay);
}

std::array<int, 2> KeptTurn::Counts(const std::vector<Checker*>& pieces) {
  std::array<int, 2> counts{0, 0};
  for (const Checker* c : pieces)
    if (c && c->inGame() && c->type() >= 0 && c->type() < 2) ++counts[static_cast<size_t>(c->type())];
  return counts;
}

}  // namespace dd
