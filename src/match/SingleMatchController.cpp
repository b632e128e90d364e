#include "match/SingleMatchController.h"

#include <string>

#include "platform/engine/Engine.h"
#include "table/Dice.h"

namespace dd {

int SingleMatchController::FirstSide(const std::vector<int>& results) {
  if (results.size() < 2) return 0;
  int best = 0;
  for (size_t i = 1; i < results.size(); ++i)
    if (results[i] > results[static_cast<size_t>(best)]) best = static_cast<int>(i);
  return best;
}

SingleMatchController::SingleMatchController() : RoundDriver("SingleMatchController", Choices{}) {
  // Long enough to see who won the round before the table is laid out again.
  roundDelay = 3.0f;
}

void SingleMatchController::Init(const Config& config, Ref<Playground> playground, Callback callback, Players sides,
                                 MatchObserver* observer, int startPlayer, bool restartable) {
  BeginMatch(config, playground, std::move(callback), std::move(sides), observer, restartable);
  // The menu of a decided match was hidden; this one has not been decided yet.
  SetMenuShown(true);
  if (!AcceptMatch()) return;

  if (startPlayer >= 0) return StartMatch(startPlayer % Match::sides);
  if (DiceController* dice = diceController.get()) {
    // Each die shows the colour of the side it is thrown for.
    dice->looks = {players()[0]->skin, players()[1]->skin};
    Ref<SingleMatchController> self(this);
    const int serial = matchSerial();
    const bool rolling = dice->Init(Match::sides, [self, serial](const std::vector<int>& results) {
      SingleMatchController* driver = self.get();
      if (!driver || driver->matchSerial() != serial || driver->finished()) return;
      driver->StartMatch(FirstSide(results));
    });
    if (rolling) return;
  }
  // Without dice to decide, the first side is still drawn from the shared source, so a
  // seeded run repeats.
  engine().log().Warning(std::string("SingleMatchController: ") +
                         (diceController ? "the dice cannot be thrown" : "no dice") + "; the first side is drawn");
  StartMatch(engine().random().Range(0, Match::sides));
}

void SingleMatchController::StartMatch(int startPlayer) { StartRound(startPlayer); }

void SingleMatchController::NextTurn() {
  PlaySound(SoundManager::Sound::NextTurn);
  ArmTurn(match()->round()->player);
}

}  // namespace dd
