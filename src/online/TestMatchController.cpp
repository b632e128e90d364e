#include "online/TestMatchController.h"

#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "table/Checker.h"

namespace dd {
namespace {

RoundDriver::Choices HarnessChoices() {
  RoundDriver::Choices c;
  // The pieces go onto the layout the table has; its elements are left as they are.
  c.elements = RoundTable::Elements::Leave;
  // A piece that fell still moves until it is gone: the recording runs until then.
  c.counting = RoundTable::Counting::Listed;
  return c;
}

}  // namespace

TestMatchController::TestMatchController() : RoundDriver("TestMatchController", HarnessChoices()) {}

void TestMatchController::Init(const Config& config, Ref<Playground> playground, Callback callback, Players sides,
                               MatchObserver* observer) {
  BeginMatch(config, playground, std::move(callback), std::move(sides), observer, false);
  recordedBytes_.reset();
  if (!turnPlayer) return Refuse("no turn recorder to measure with");
  if (!AcceptMatch()) return;
  StartRound(0);
}

void TestMatchController::OnRoundLaidOut() {
  std::vector<Checker*> all;
  for (const Ref<Checker>& c : pieces().elements()) all.push_back(c.get());
  if (TurnPlayer* p = turnPlayer.get()) p->Init(std::move(all));
}

void TestMatchController::NextTurn() { ArmTurn(match()->round()->player); }

void TestMatchController::OnShot(int side, int checkerId, Vector3 shot) {
  Strike(side, checkerId, shot, [this](Checker& struck) {
    if (TurnPlayer* p = turnPlayer.get()) p->Record(pieces().IndexOf(struck));
  });
}

void TestMatchController::OnRested() {
  TurnPlayer* p = turnPlayer.get();
  if (!p) return;
  const size_t bytes = p->GetRecords().size();
  p->Stop();
  recordedBytes_ = bytes;
  engine().log().Info("TestMatchController: the shot's recording is " + std::to_string(bytes) + " bytes");
  onRecorded.Invoke(bytes);
}

}  // namespace dd
