/*
 * Runs the challenge list and the matches started from it. Show opens the list and may offer the
 * tutorial; a press on an open challenge leads to InitMatch, which sets up both sides and starts
 * the driver with this object as the match's observer. The observer calls go on to the booster and
 * the scoreboard, and OnMatchComplete then grades the match, stores the progress and shows the
 * result, from which the player replays or returns to the list. selected_ carries the chosen
 * challenge through all of this, and inGame_ blocks new presses while a match runs.
 */
#include "scene/ChallengesController.h"

#include <cmath>

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "match/BotController.h"
#include "match/ManualController.h"
#include "match/MatchScoreboard.h"
#include "match/Player.h"
#include "match/SingleMatchController.h"
#include "platform/engine/Engine.h"
#include "progression/GameData.h"
#include "progression/Reward.h"
#include "services/AnalyticsEvents.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "table/BoosterController.h"
#include "table/DynamicCamera.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"
#include "tutorial/TutorialController.h"
#include "ui/UIConfirmDialog.h"
#include "ui/UIGameScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIResultScreen.h"
#include "ui/UIUnlockDialog.h"

namespace dd {

// The subscriptions hold a Ref to this controller instead of a bare pointer, so an event raised
// after it is destroyed finds null and does nothing.
void ChallengesController::Init(GameController& hub) {
  hub_ = &hub;
  Ref<ChallengesController> self(this);
  if (UIChallengesScreen* list = challengesScreen.get())
    list->onChallengeClicked.Subscribe([self](int index) {
      if (ChallengesController* c = self.get()) c->OnChallengeClicked(index);
    });
  hub.onLocalizationUpdated.Subscribe([self] {
    ChallengesController* c = self.get();
    if (!c) return;
    if (UIChallengesScreen* list = c->challengesScreen.get()) list->UpdateLocalization();
  });
  if (tutorialController) tutorialController->Init(hub);
  inGame_ = false;
}

void ChallengesController::Start() {
  Ref<ChallengesController> self(this);
  if (UIChallengesScreen* list = challengesScreen.get())
    list->onBackClicked.Subscribe([self] {
      ChallengesController* c = self.get();
      if (!c) return;
      if (UIChallengesScreen* l = c->challengesScreen.get(); l && l->show()) l->Close();
      // callback_ is read at the press, so the latest Show decides where Back leads. It is copied
      // because the callback may call Show again and replace callback_ while it is still running.
      auto cb = c->callback_;
      if (cb) cb();
    });
}

void ChallengesController::Show(std::function<void()> callback) {
  callback_ = std::move(callback);
  if (!hub_) return;
  ShowList(FindNextChallenge(hub_->data().challenges.GetLastChallengeId()));
  // Asked after the list is shown, since the dialog is given the list's screen. Skipped and
  // Completed both end the offers.
  if (hub_->data().tutorial.state == GameData::Tutorial::State::Nope) OfferTutorial();
}

void ChallengesController::OfferTutorial() {
  UIConfirmDialog* dialog = tutorialDialog.get();
  if (!dialog || !tutorialController) return;
  Ref<ChallengesController> self(this);
  Engine& e = engine();
  dialog->Show(challengesScreen.get(), Localizator::GetTextByTag(e, "Tutorial"),
               Localizator::GetTextByTag(e, "TutorialDialog"), [self](bool yes) {
                 if (ChallengesController* c = self.get()) c->OnTutorialAnswer(yes);
               });
}

// The dialog closes on either answer, even when the checks below then stop the tutorial from
// starting.
void ChallengesController::OnTutorialAnswer(bool accepted) {
  if (UIConfirmDialog* dialog = tutorialDialog.get(); dialog && dialog->show()) dialog->Close();
  if (!hub_ || !tutorialController) return;
  if (!accepted) {
    // Declined once is declined for good: the list never asks again.
    hub_->data().tutorial.state = GameData::Tutorial::State::Skipped;
    if (AnalyticsEvents* analytics = hub_->analytics) analytics->LogTrainingCompletion(false);
    return;
  }
  // A late answer while another flow runs must not start a second one over it.
  if (hub_->AnyModeInGame()) return;
  if (UIChallengesScreen* list = challengesScreen.get(); list && list->show()) list->Close();
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->Show(true, false, true, false);
  if (menuAnimation) menuAnimation->Stop();
  Ref<ChallengesController> self(this);
  tutorialController->StartTutorial([self](bool) {
    if (ChallengesController* c = self.get()) c->OnTutorialEnd();
  });
}

void ChallengesController::OnTutorialEnd() {
  if (!hub_) return;
  if (AnalyticsEvents* analytics = hub_->analytics) analytics->LogTrainingCompletion(true);
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->Show(true, true, true, true);
  if (SoundManager* sound = SoundManager::Find(engine())) sound->PlaySound(SoundManager::Sound::Victory);
  Ref<ChallengesController> self(this);
  // Ends the tutorial flow in one place, called by the result screen or directly when there is
  // none. Everything is looked up again through self because the screen may call it much later.
  auto done = [self] {
    ChallengesController* c = self.get();
    if (!c || !c->hub_) return;
    if (c->resultScreen && c->resultScreen->show()) c->resultScreen->Close();
    // Stored only here: a tutorial left before its end is offered again.
    c->hub_->data().tutorial.state = GameData::Tutorial::State::Completed;
    c->hub_->ShowDefaultPlayground();
    c->ShowList(c->FindNextChallenge(c->hub_->data().challenges.GetLastChallengeId()));
  };
  if (!resultScreen) {
    done();
    return;
  }
  resultScreen->Show(Localizator::GetTextByTag(engine(), "Complete"), done);
}

// Gives null for an index outside the list and before Init, so a non-null result also proves that
// hub_ and its settings are set; callers rely on this. The negative test comes first because a
// cast to size_t would turn -1 into a huge number.
const ChallengeConfig* ChallengesController::Config(int index) const {
  if (!hub_ || !hub_->gameSettings || index < 0) return nullptr;
  const auto& list = hub_->gameSettings->challenges.list;
  return static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

int ChallengesController::GetElementsCount() const {
  return hub_ && hub_->gameSettings ? static_cast<int>(hub_->gameSettings->challenges.list.size()) : 0;
}

int ChallengesController::GetAchievedPoint() const {
  if (!hub_ || !hub_->gameSettings) return 0;
  return hub_->data().challenges.GetPoints(static_cast<int>(hub_->gameSettings->challenges.multiplier()));
}

// Moves the focus one challenge on if the next one is affordable and has no stored result;
// otherwise value comes back. With value 2 and a next challenge that needs 25 points, 30 points
// give 3 and 20 points give 2. From -1 it looks at the first challenge, and from the last one it
// stays. It takes a list position and returns an id, so ids must equal positions in the list.
int ChallengesController::FindNextChallenge(int value) const {
  const ChallengeConfig* next = Config(value + 1);
  if (!next) return value;
  if (hub_->GetPoints() < next->points) return value;
  return hub_->data().challenges.FindChallenge(next->id) ? value : next->id;
}

// Fills one row of the list. Visibility is set on both paths, so a view hidden earlier for an
// index past the end shows again when it is given a real challenge.
void ChallengesController::InitElement(int index, UIChallengesScreen::ChallangeView& view) {
  const ChallengeConfig* c = Config(index);
  if (!c) {
    view.SetVisible(false);
    return;
  }
  const std::string title = std::to_string(index + 1);
  // Having exactly the required points opens the challenge, the same test as in
  // OnChallengeClicked; the two must agree or an open row would refuse the press.
  if (hub_->GetPoints() >= c->points)
    view.SetOpen(title, hub_->data().challenges.GetResult(c->id));
  else
    view.SetClosed(title, c->points);
  view.SetVisible(true);
}

void ChallengesController::ShowList(int focus) {
  if (UIPlayerPanel* panel = hub_ ? hub_->playerPanel.get() : nullptr) {
    panel->Show(hub_->GetPoints(), hub_->data().player.money,
                hub_->data().player.GetBooster(0) ? hub_->data().player.GetBooster(0)->count : 0, hub_->GetRank());
    panel->Show(true, true, true, true);
    panel->HideProfileButton();
  }
  // FindNextChallenge can return -1 when nothing is stored and the first challenge is out of
  // reach, so the focus is held at 0 or above.
  if (UIChallengesScreen* list = challengesScreen.get()) list->Show(*this, std::max(0, focus));
}

void ChallengesController::OnChallengeClicked(int index) {
  const ChallengeConfig* c = Config(index);
  // A press that lands while a match or another flow runs, or past the list, changes nothing.
  if (!c || inGame_ || !hub_ || hub_->AnyModeInGame()) return;
  selected_ = index;
  if (hub_->GetPoints() >= c->points) {
    InitMatch();
    return;
  }
  // Too few points: the dialog only informs, and either answer closes it.
  UIUnlockDialog* dialog = unlockDialog.get();
  UIChallengesScreen* list = challengesScreen.get();
  if (!dialog || !list) return;
  Ref<UIUnlockDialog> d(dialog);
  Engine& e = engine();
  dialog->Show(*list, Localizator::GetTextByTag(e, "NotEnoughStarsDialog"), Localizator::GetTextByTag(e, "Okay"),
               [d](bool) {
                 if (UIUnlockDialog* open = d.get()) open->Close();
               });
}

// Removes both sides of the previous match. It runs before new sides are made as well as after a
// match, so a restart, which skips the clean-up in OnMatchComplete, does not leave the old pair on
// the table.
void ChallengesController::ClearSides() {
  if (human_) engine().Destroy(human_->gameObject());
  if (bot_) engine().Destroy(bot_->gameObject());
  players_.clear();
}

// Starts or restarts the selected challenge. All checks come before the first visible change, so a
// refused start leaves the current screen open and only logs the error.
void ChallengesController::InitMatch() {
  const ChallengeConfig* c = selectedChallenge();
  if (!c || !driver || !hub_ || !hub_->gameSettings || !hub_->playground) {
    engine().log().Error("challenges: the challenge, the table, the driver or the settings are missing");
    return;
  }
  // Refused at load already; kept so that a bad opponent can never index outside.
  if (c->opponent < 0 || static_cast<size_t>(c->opponent) >= design.opponents.size()) {
    engine().log().Error("challenges: challenge " + std::to_string(c->id) + " has no opponent " +
                         std::to_string(c->opponent));
    return;
  }
  if (UIChallengesScreen* list = challengesScreen.get(); list && list->show()) list->Close();
  if (resultScreen && resultScreen->show()) resultScreen->Close();
  // The table is the match's now: the panel over it would cover the turn timer.
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->Hide();
  if (menuAnimation) menuAnimation->Stop();
  // Undoes any turn or backed-off area left by the previous match, so this one opens from the
  // player's own side.
  if (DynamicCamera* camera = DynamicCamera::Find(engine())) {
    camera->SetRotation(hub_->playground->GetDefaultRotation(PLAYER));
    camera->ResetArea();
  }
  ClearSides();
  // The bot wears the plain skin 0, unless the player does: two sides that look alike
  // cannot be told apart on the table.
  const int skin = hub_->data().player.skin;
  // PLAYER and OPPONENT are both the ids and the positions in players_, so the order of this list
  // must follow them. A player in skin 3 meets a bot in skin 0; a player in skin 0 meets one in
  // skin 1.
  players_ = {std::make_shared<Player>(PLAYER, skin), std::make_shared<Player>(OPPONENT, skin == 0 ? 1 : 0)};
  if (gameScreen && !skinColors.empty()) {
    // A skin without a colour takes the first one: with 4 colours, skin 6 reads entry 0. The list
    // was checked to be non-empty, so entry 0 exists.
    auto wears = [this](int skin) { return skinColors[skin >= 0 && size_t(skin) < skinColors.size() ? skin : 0]; };
    gameScreen->scoreView.SetSideColors(wears(players_[0]->skin), wears(players_[1]->skin));
  }
  GameObject* humanObject = engine().Instantiate(ManualController::TEMPLATE_NAME);
  human_ = humanObject ? humanObject->GetComponent<ManualController>() : nullptr;
  if (human_) human_->Init(players_[PLAYER]);
  bot_ = &engine().CreateGameObject("ChallengeBot").AddComponent<BotController>();
  design.opponents[static_cast<size_t>(c->opponent)].Apply(*bot_);
  bot_->Init(players_[OPPONENT]);

  if (boosterController) {
    // A player with no entry for this booster counts as having none, so the button starts without
    // stock.
    const auto* stock = hub_->data().player.GetBooster(0);
    boosterController->Init(stock && stock->count > 0, [this](int kind) { OnBoosterUsed(kind); });
  }

  const GameSettings& settings = *hub_->gameSettings;
  MatchController::Config config;
  config.force = settings.force;
  config.type = c->scheme;
  config.checkers = c->checkers;
  // One decided round settles a challenge, and Grade reads only that round.
  config.rounds = 1;
  config.timeLimit = settings.challenges.timeLimit;
  config.startDelay = 0;
  if (gameScreen) gameScreen->Show(false);
  if (scoreboard) scoreboard->Begin(config.rounds);
  // Set before the driver starts because OnMatchComplete clears it: a match that ended inside Init
  // would otherwise be marked as running again.
  inGame_ = true;
  // This controller takes the observer's place and the scoreboard gets its calls from the methods
  // below; passing the scoreboard here would leave the booster without turn and round events.
  driver->Init(
      config, hub_->playground,
      [this](MatchController::State state, const Match& match) { OnMatchComplete(static_cast<int>(state), match); },
      players_, this, PLAYER, true);
}

void ChallengesController::OnBoosterUsed(int kind) {
  if (!hub_) return;
  // This points into the player's data, so taking one changes the stored count itself, and the
  // panel and the booster's availability below read the new value.
  GameData::Player::Booster* stock = hub_->data().player.GetBooster(kind);
  if (!stock) return;
  BoosterController::TakeFromStock(stock->count);
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->SetBoosters(stock->count, true);
  if (boosterController) boosterController->available = stock->count > 0;
}

// ---- the match as its observer ---------------------------------------------------

void ChallengesController::StartTurn(Player& player) {
  // The booster works during the opponent's turn and is switched off when the player's own begins.
  if (boosterController) boosterController->SetActive(player.id == OPPONENT);
  if (scoreboard) scoreboard->StartTurn(player);
}

void ChallengesController::FinishTurn(Checker& checker) {
  if (boosterController) boosterController->Check(checker);
  if (scoreboard) scoreboard->FinishTurn(checker);
}

void ChallengesController::RoundComplete(const Match::Round& round) {
  // Released at the end of a round, of a match and on an abort, so a booster in use cannot carry
  // over into what follows.
  if (boosterController) boosterController->Release();
  if (scoreboard) scoreboard->RoundComplete(round);
}

void ChallengesController::MatchComplete(const Match& match) {
  if (boosterController) boosterController->Release();
  if (SoundManager* sound = SoundManager::Find(engine())) sound->PlaySound(SoundManager::Sound::Victory);
  if (scoreboard) scoreboard->MatchComplete(match);
}

void ChallengesController::MatchAbort(const Match& match) {
  if (boosterController) boosterController->Release();
  if (scoreboard) scoreboard->MatchAbort(match);
}

// ---- the end of a match ----------------------------------------------------------

void ChallengesController::OnMatchComplete(int state, const Match& match) {
  auto s = static_cast<MatchController::State>(state);
  // Cleared before the branches: a restart sets it again in InitMatch, and if that refuses to
  // start, the list still accepts presses.
  inGame_ = false;
  if (s == MatchController::State::Restarted) {
    InitMatch();
    return;
  }
  if (gameScreen) gameScreen->Close();
  ClearSides();
  // An aborted match is not graded and stores nothing; the list opens on the same challenge.
  if (s == MatchController::State::Aborted) {
    if (hub_) hub_->ShowDefaultPlayground();
    BackToList(selected_);
    return;
  }
  // Read before Grade, which adds the new stars to the stored results; ShowResult needs the old
  // total to count up from.
  const int totalBefore = hub_ ? hub_->GetPoints() : 0;
  Result result = Grade(match);
  ReportProgress(result);
  onChallengeResult.Invoke(result);
  ShowResult(result, totalBefore);
}

// Turns the finished match into a grade, stars and newly opened challenges, and stores the
// progress on the way. The early returns leave the stored results untouched.
ChallengesController::Result ChallengesController::Grade(const Match& match) {
  Result result;
  const ChallengeConfig* c = selectedChallenge();
  if (!c || !hub_ || !hub_->gameSettings) return result;
  result.challenge = c->id;
  // The round that decided the match is the last one: a drawn round is replayed.
  const Match::Round* round = match.round();
  // A lost round returns with only the challenge's id filled in.
  if (!round || !round->decided() || round->winner() != PLAYER) return result;
  const GameSettings::Challenges& settings = hub_->gameSettings->challenges;
  const int totalBefore = hub_->GetPoints();
  // The call returns the grade and also writes result.progress, which the next line stores, so the
  // order matters.
  result.grade = settings.GetResult(round->checkers, result.progress);
  // Stars come from what this update returns, not from the whole progress. A return of 0.5 with a
  // multiplier of 3 makes 1.5 and so 2 stars; with a multiplier of 5 it makes 2.5, which also
  // rounds to 2.
  const float gained = hub_->data().challenges.UpdateChallenge(c->id, result.progress);
  // nearbyint rounds halves to even, as the stored results are summed.
  result.stars = static_cast<int>(std::nearbyint(double(gained) * double(settings.multiplier())));
  if (result.stars > 0) {
    std::vector<ChallengeConfig> opened;
    // Takes the total from before the update plus the new stars; a total read after it would count
    // those stars twice.
    settings.GetUnlockedChallanges(totalBefore, result.stars, opened);
    for (const ChallengeConfig& o : opened) result.unlocked.push_back(o.id);
  }
  return result;
}

void ChallengesController::ReportProgress(const Result& result) {
  AnalyticsEvents* analytics = hub_ ? hub_->analytics : nullptr;
  if (!analytics) return;
  if (result.stars > 0) analytics->LogGettingExperience(hub_->GetPoints());
  // Reported with the number the player sees: the challenge with id 4 has the title "5" in the
  // list.
  for (int id : result.unlocked) analytics->LogAchievedLevel(id + 1);
}

void ChallengesController::ShowResult(const Result& result, int totalBefore) {
  Engine& e = engine();
  if (result.stars > 0)
    if (SoundManager* sound = SoundManager::Find(e)) sound->PlaySound(SoundManager::Sound::PrizeReward);
  if (!resultScreen) {
    BackToList(FindNextChallenge(result.challenge));
    return;
  }
  // Keeps the index inside the titles and tips: a grade below 0 uses the first entry and one past
  // the end the last.
  const size_t g = static_cast<size_t>(std::clamp(result.grade, 0, int(ChallengesDesign::kGrades) - 1));
  auto text = [&e](const std::string& tag) { return tag.empty() ? std::string() : Localizator::GetTextByTag(e, tag); };
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) {
    // The stored total already includes the new stars, so the panel is set back to the old one and
    // rises as they land.
    panel->SetStars(totalBefore);
    panel->Show(true, false, true, false);
  }
  // The counted total rises with each landing star; the first challenge the new stars
  // open is announced once, when the count reaches its requirement.
  auto shown = std::make_shared<int>(totalBefore);
  // Holds the points the first opened challenge requires, or -1 when there is nothing to announce.
  // It is shared, like the counter, so copies of the callback work on the same values.
  auto firstOpened = std::make_shared<int>(-1);
  if (!result.unlocked.empty())
    if (const ChallengeConfig* opened = Config(result.unlocked.front())) *firstOpened = opened->points;
  Ref<ChallengesController> self(this);
  // One piece for each star, so the landing callback below raises the total by one at a time.
  std::vector<int> pieces(static_cast<size_t>(result.stars), static_cast<int>(Reward::Type::Star));
  resultScreen->Show(
      text(design.titles[g]), result.progress, text(design.tips[g]), result.stars, pieces,
      [self, shown, firstOpened](int) {
        ChallengesController* c = self.get();
        if (!c || !c->hub_) return;
        ++*shown;
        if (UIPlayerPanel* panel = c->hub_->playerPanel.get()) panel->SetStars(*shown, true);
        // With 10 stars before, 3 gained and a requirement of 12, the second star brings the count
        // to 12 and shows the message; the value then becomes -1, so the third star is silent.
        if (*firstOpened >= 0 && *shown >= *firstOpened) {
          *firstOpened = -1;
          if (SoundManager* sound = SoundManager::Find(c->engine())) sound->PlaySound(SoundManager::Sound::Message);
          if (c->resultScreen)
            c->resultScreen->messageView.Show(Localizator::GetTextByTag(c->engine(), "NewChallengeUnlocked"));
        }
      },
      [self](bool next) {
        ChallengesController* c = self.get();
        if (!c) return;
        // Anything but next replays the selected challenge, and InitMatch closes this screen
        // itself once its checks pass.
        if (!next) {
          c->InitMatch();
          return;
        }
        if (c->resultScreen && c->resultScreen->show()) c->resultScreen->Close();
        if (c->hub_) c->hub_->ShowDefaultPlayground();
        // The new result is already stored, so the focus moves on if the points now reach the next
        // challenge and it has not been played.
        c->BackToList(c->FindNextChallenge(c->selected_));
      });
}

void ChallengesController::BackToList(int focus) { ShowList(focus); }

}  // namespace dd
