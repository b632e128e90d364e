/*
 * Runs the online menus from choosing a match to crediting its result. A menu handler fills a
 * SearchPlan, BeginSearch hands it to the networking, and the search ends in StartMatch, a failure
 * dialog or a cancel. StartMatch takes the stake, makes both sides and starts one of three
 * drivers: streamed, turn replay, or a bot shown as an online opponent. The driver reports turns
 * and rounds here and finishes in OnMatchComplete, which credits the result once and shows it.
 * `search_` decides which network answers still count, and `planned_` carries the choice into the
 * match.
 */
#include "scene/MultiplayerController.h"

#include <algorithm>

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "match/BotController.h"
#include "match/ManualController.h"
#include "match/MatchScoreboard.h"
#include "match/Player.h"
#include "match/RoundDriver.h"
#include "match/Timer.h"
#include "online/DataSynchronizer.h"
#include "online/FakeMatchController.h"
#include "online/FakeMatchControllerSetup.h"
#include "online/MultiMatchController.h"
#include "online/MultiplayerRules.h"
#include "online/NetworkingController.h"
#include "online/OnlineResult.h"
#include "online/TurnBasedMatchController.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/math/JsonLine.h"
#include "platform/net/ServiceDirectory.h"
#include "platform/services/LocalShareProvider.h"
#include "progression/DataFormat.h"
#include "progression/GameData.h"
#include "progression/TimeTool.h"
#include "scene/BoosterScreenLink.h"
#include "scene/LocalMatchParts.h"
#include "scene/OnlineMatchParts.h"
#include "scene/TableRig.h"
#include "scene/TournamentController.h"
#include "services/AdsController.h"
#include "services/AnalyticsEvents.h"
#include "services/SocialController.h"
#include "shell/GameController.h"
#include "shell/GameResources.h"
#include "shell/GameSettings.h"
#include "shell/RankModel.h"
#include "table/Booster.h"
#include "table/BoosterController.h"
#include "table/DynamicCamera.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"
#include "ui/UIBonusScreen.h"
#include "ui/UIChallengeBuilders.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMessageDialog.h"
#include "ui/UIMessageView.h"
#include "ui/UIMoneyMatchScreen.h"
#include "ui/UIMultiplayerScreen.h"
#include "ui/UIOnlineBuilders.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIProcessingScreen.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITournamentScreen.h"
#include "ui/UIUnlockDialog.h"
#include "ui/UIWaitingScreen.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {

// Names both the template registered in Awake and the networking's `synchronizer`; the two must
// agree for the networking to find the template.
constexpr const char* kSynchronizer = "MultiplayerSynchronizer";
constexpr int kCountdownSteps = 4;

// These words go into the `type` field of the machine lines, so whoever reads those lines depends
// on them. A value outside the four cases, such as one cast from a stray integer, gives "unknown".
const char* TypeName(MatchType type) {
  switch (type) {
    case MatchType::Money:
      return "money";
    case MatchType::Friend:
      return "friend";
    case MatchType::Bonus:
      return "bonus";
    case MatchType::Tournament:
      return "tournament";
  }
  return "unknown";
}

}  // namespace

// What a search looks for and what it plays when it ends, fixed when it begins.
struct MultiplayerController::SearchPlan {
  MatchType type = MatchType::Money;
  const char* waitingTag = "Searching";
  // A limited search falls back to a bot when its time runs out. Private rooms set this to false
  // and wait until the friend comes, the search fails or the player cancels.
  bool limited = true;
  // What a random search hands to the networking as its room type, while `room` below is the index
  // in the designer's list of money rooms.
  int32_t roomType = 0;
  // The layout to play. A guest joining a friend leaves it at 0, because the level then comes with
  // the networking's ready call.
  int32_t level = 0;
  int32_t bet = 0;
  int32_t room = 0;
  int32_t stage = 0;
  // None: a random search; else the friend's private room (hosted or joined).
  bool host = false;
  std::optional<std::string> join;
};

// ---- Building --------------------------------------------------------------------

MultiplayerController& MultiplayerController::Build(Engine& engine, GameController& hub, const TableRig& table,
                                                    Transform& uiRoot, const LocalMatchParts& parts,
                                                    MultiplayerDesign design, const std::string& version) {
  // Nothing is built yet: Awake reads these fields later, so they must be set before the scene
  // wakes. `uiRoot` and `parts` are kept as plain pointers and must outlive the mode.
  auto& mode = engine.CreateGameObject("MultiplayerController").AddComponent<MultiplayerController>();
  mode.design = std::move(design);
  mode.menuAnimation = table.menuAnimation;
  mode.router = table.router;
  mode.playground_ = table.playground;
  mode.uiRoot_ = &uiRoot;
  mode.parts_ = &parts;
  mode.version_ = version;
  // The tournament screen is laid out for this many players; 8 stands in when the hub has no
  // settings.
  mode.participants_ = hub.gameSettings ? hub.gameSettings->tournament.participants : 8;
  return mode;
}

// The screens are made when the scene wakes, after the menus' navigation they join.
void MultiplayerController::Awake() {
  if (!uiRoot_ || !parts_) return;
  Engine& engine = this->engine();
  Transform& uiRoot = *uiRoot_;
  const LocalMatchParts& parts = *parts_;
  UiTheme theme = UiTheme::Default();
  // LocalMatchParts::Build must have run by now, since the pointers are copied here once and a
  // later change in `parts` would not reach these fields.
  gameScreen = parts.gameScreen;
  resultScreen = parts.resultScreen;
  pauseScreen_ = parts.pauseScreen;
  if (parts.gameScreen) scoreboard_ = &OnlineMatchParts::AddScoreChip(gameObject(), *parts.gameScreen);
  multiplayerScreen = &BuildMultiplayerScreen(engine, uiRoot, theme);
  moneyMatchScreen = &BuildMoneyMatchScreen(engine, uiRoot, theme);
  bonusScreen = &BuildBonusScreen(engine, uiRoot, theme);
  UITournamentScreen& tournamentScreen = BuildTournamentScreen(engine, uiRoot, theme, participants_);
  waitingScreen = &BuildWaitingScreen(engine, uiRoot, theme);
  OnlineMatchParts::WireCopy(engine, *waitingScreen);
  opponentPanel = &BuildOpponentPanel(engine, uiRoot, theme);
  unlockDialog = &BuildUnlockDialog(engine, uiRoot, theme);
  messageDialog = &BuildMessageDialog(engine, uiRoot, theme);
  processingScreen = &BuildProcessingScreen(engine, uiRoot, theme);

  engine.templates().Register({kSynchronizer, [](GameObject& g) { g.AddComponent<DataSynchronizer>(); }});
  auto& net = engine.CreateGameObject("MultiplayerNetworking").AddComponent<NetworkingController>();
  net.version = version_;
  net.synchronizer = kSynchronizer;
  // The count of layouts is taken once, here. With 5 schemes the networking accepts levels 0 to 4;
  // without a playground the count is 0 and no level passes. StartMatch checks again through
  // ValidLevel, which also wants checkers for the level.
  const int layouts = playground_ ? static_cast<int>(playground_->schemes.size()) : 0;
  net.isLevelValid = [layouts](int32_t level) { return level >= 0 && level < layouts; };
  networking = &net;

  // Real matches have two drivers, each with a timer of its own: this one streams the levels
  // listed in `dynamicLevels`, and the turn-based one below plays the others by replaying turns.
  // StartMatch picks between them.
  GameObject& streamedObject = engine.CreateGameObject("MultiMatchController");
  auto& streamed = streamedObject.AddComponent<MultiMatchController>();
  streamed.timer = &streamedObject.AddComponent<Timer>();
  streamed.gameScreen = parts.gameScreen;
  matchController = &streamed;
  GameObject& replayObject = engine.CreateGameObject("TurnBasedMatchController");
  auto& replayed = replayObject.AddComponent<TurnBasedMatchController>();
  replayed.turnPlayer = &replayObject.AddComponent<TurnPlayer>();
  replayed.timer = &replayObject.AddComponent<Timer>();
  replayed.gameScreen = parts.gameScreen;
  turnBasedMatchController = &replayed;
  FakeMatchController& fake = FakeMatchControllerSetup::Build(engine);
  fake.gameScreen = parts.gameScreen;
  fake.waitingScreen = waitingScreen;
  fake.opponentPanel = opponentPanel;
  fakeMatchController = &fake;

  // One booster controller serves the matches of all three drivers. This class switches it in the
  // match callbacks, and the fake driver also holds it directly.
  auto& boosters = engine.CreateGameObject("MultiplayerBoosters").AddComponent<BoosterController>();
  if (parts.gameScreen) boosters.gameScreen = BoosterScreenLink::From(*parts.gameScreen);
  boosters.boosters = {&engine.CreateGameObject("MultiplayerBooster").AddComponent<Booster>()};
  boosterController = &boosters;
  fake.boosterController = &boosters;

  auto& tournament = gameObject().AddComponent<TournamentController>();
  tournament.tournamentScreen = &tournamentScreen;
  tournamentController = &tournament;
}

// Must follow Awake: SubscribeScreens passes over a screen that is still null and does not come
// back to it, so its buttons would do nothing.
void MultiplayerController::Init(GameController& hub) {
  hub_ = &hub;
  inGame_ = false;
  SubscribeScreens();
  if (TournamentController* t = tournamentController.get())
    t->Init(hub, [this](bool play) { OnTournamentAnswer(play); });
  hub.onLocalizationUpdated.Subscribe([this] {
    UITournamentScreen* tournament = tournamentController ? tournamentController->tournamentScreen.get() : nullptr;
    for (UICanvasController* screen : std::initializer_list<UICanvasController*>{
             multiplayerScreen.get(), moneyMatchScreen.get(), bonusScreen.get(), tournament, waitingScreen.get()})
      if (screen) screen->UpdateLocalization();
  });
}

void MultiplayerController::SubscribeScreens() {
  if (UIMultiplayerScreen* s = multiplayerScreen.get()) {
    // Back leaves the whole mode: the callback given to Show is how the caller's own menu returns.
    s->onBackClicked.Subscribe([this] {
      if (multiplayerScreen) multiplayerScreen->Close();
      if (callback_) callback_();
    });
    s->onMoneyMatchClicked.Subscribe([this] { ShowMoneyMatchScreen(); });
    s->onInviteClicked.Subscribe([this] { OnInvite(); });
    s->onBonusMatchClicked.Subscribe([this] { OnBonusMatchClicked(); });
    s->onTournamentClicked.Subscribe([this] {
      if (multiplayerScreen) multiplayerScreen->Close();
      if (TournamentController* t = tournamentController.get()) t->Show();
    });
    s->onLeaderboardClicked.Subscribe([this] {
      if (SocialController* social = hub_ ? hub_->socialController : nullptr) social->ShowLeaderboard();
    });
  }
  if (UIMoneyMatchScreen* s = moneyMatchScreen.get()) {
    s->onBetSwitched.Subscribe([this](int offset) { StepRoom(offset); });
    s->onPlayClicked.Subscribe([this] { OnMoneyMatch(); });
    s->onBackClicked.Subscribe([this] { ShowMultiplayerScreen(); });
  }
  if (UIBonusScreen* s = bonusScreen.get()) {
    s->onPlayClicked.Subscribe([this] { OnBonusPlay(); });
    s->onBackClicked.Subscribe([this] { ShowMultiplayerScreen(); });
  }
}

void MultiplayerController::Start() {
  // The shared game screen's menu button reaches every driver; only the one whose match
  // runs opens its menu, which offers leaving and never pauses the match.
  UIGameScreen* game = gameScreen.get();
  if (!game) return;
  for (RoundDriver* driver : std::initializer_list<RoundDriver*>{matchController.get(), turnBasedMatchController.get(),
                                                                 fakeMatchController.get()})
    if (driver) OnlineMatchParts::WireMenu(engine(), *driver, *game, pauseScreen_.get());
}

// ---- The menus --------------------------------------------------------------------

void MultiplayerController::Show(std::function<void()> callback) {
  callback_ = std::move(callback);
  ShowMultiplayerScreen();
}

// Joins the private room an invitation names. The callback is stored first, because the failure
// path also ends on the multiplayer screen, whose Back button calls it. Parsing here only tests
// the text; BeginSearch passes the invitation on to the networking as it came.
void MultiplayerController::Show(const std::string& room, std::function<void()> callback) {
  callback_ = std::move(callback);
  if (!NetworkingController::ParseInvitation(room)) {
    // A malformed invitation never reaches the network.
    ShowFailure("RoomIsNotAvailable", [this] { ShowMultiplayerScreen(); });
    return;
  }
  SearchPlan plan;
  plan.type = MatchType::Friend;
  plan.waitingTag = "Connecting";
  plan.limited = false;
  plan.join = room;
  BeginSearch(plan);
}

void MultiplayerController::ShowMenuPanel() {
  UIPlayerPanel* panel = hub_ ? hub_->playerPanel.get() : nullptr;
  if (!panel) return;
  const GameData::Player& player = hub_->data().player;
  // The panel counts boosters of kind 0. A player without an entry for that kind is shown 0.
  const GameData::Player::Booster* stock = player.GetBooster(0);
  panel->Show(hub_->GetPoints(), player.money, stock ? stock->count : 0, GetRank());
  panel->HideProfileButton();
}

void MultiplayerController::ShowMultiplayerScreen() {
  ShowMenuPanel();
  if (UIMultiplayerScreen* s = multiplayerScreen.get()) {
    if (hub_) s->SetHistory(History());
    s->Show();
  }
  if (hub_) hub_->ShowDefaultPlayground();
}

std::vector<UIMultiplayerScreen::HistoryEntry> MultiplayerController::History() const {
  Engine& e = engine();
  const TextLookup text = [&e](const std::string& tag) { return Localizator::GetTextByTag(e, tag); };
  std::vector<UIMultiplayerScreen::HistoryEntry> entries;
  for (const GameData::Multiplayer::Result& r : hub_->data().multiplayer.history) {
    // How long ago, in the cooldowns' own words: whole hours, or minutes within the hour.
    const TimeSpan ago = TimeTool::GetTimeSpan(e.application().clock(), r.date);
    // The cast cuts off the fraction: a result 150 minutes old counts as 2 hours and shows hours
    // alone, while one 45 minutes old counts as 0 hours and shows its minutes.
    const int hours = static_cast<int>(ago.totalHours());
    // Minutes stand alone here, so they are not padded as in "1h 05m" ("0m", not "00m").
    std::string when = hours > 0 ? TimeTool::HoursToString(text, hours)
                                 : TimeTool::MinsToString(text, static_cast<int>(ago.totalMinutes()), false);
    entries.push_back({r.type, r.won != 0, r.opponentRank, r.prize, std::move(when)});
  }
  return entries;
}

void MultiplayerController::ShowMoneyMatchScreen() {
  if (!hub_ || !hub_->gameSettings) return;
  const auto& rooms = hub_->gameSettings->multiplayer.rooms;
  // A reference into the game data, so the index ValidRoom returns replaces the kept selection
  // too. This matters when the designer's list has become shorter than the one the selection was
  // made in.
  int32_t& selected = hub_->data().multiplayer.selectedRoom;
  selected = MultiplayerRules::ValidRoom(selected, static_cast<int32_t>(rooms.size()));
  UIMoneyMatchScreen* s = moneyMatchScreen.get();
  if (!s || rooms.empty()) return;
  const auto& room = rooms[static_cast<size_t>(selected)];
  s->SetBetPrize(DataFormat::MoneyToText(room.bet), DataFormat::MoneyToText(OnlineResult::MoneyOf(room.rewards)));
  // When the screen is already open, as after a step to another room, only the texts above change;
  // closing and showing are for the first entry from the multiplayer screen.
  if (!s->show()) {
    if (multiplayerScreen) multiplayerScreen->Close();
    s->Show();
  }
}

void MultiplayerController::StepRoom(int offset) {
  if (!hub_ || !hub_->gameSettings) return;
  int32_t& selected = hub_->data().multiplayer.selectedRoom;
  // The new index goes straight into the game data, and ShowMoneyMatchScreen reads it back from
  // there to redraw the bet and prize.
  selected =
      MultiplayerRules::StepRoom(selected, offset, static_cast<int32_t>(hub_->gameSettings->multiplayer.rooms.size()));
  ShowMoneyMatchScreen();
}

// Brings back the screen that fits the match type: money and tournament have their own, while
// friend and bonus matches return to the multiplayer screen. That screen's method restores the
// panel and the table itself, hence the early return.
void MultiplayerController::ReturnTo(MatchType type) {
  if (type != MatchType::Money && type != MatchType::Tournament) {
    ShowMultiplayerScreen();
    return;
  }
  // Back from a match, the panel and the table are still the match's: the menus' own
  // come back with the mode's screen, as they stand under the multiplayer screen.
  ShowMenuPanel();
  if (type == MatchType::Money)
    ShowMoneyMatchScreen();
  else if (TournamentController* t = tournamentController.get())
    t->Show();
  if (hub_) hub_->ShowDefaultPlayground();
}

// Carries on with `after` either through the dialog or, where there is none, at once, so that a
// failure still leads the player back to a menu.
void MultiplayerController::ShowFailure(const char* messageTag, std::function<void()> after) {
  Engine& e = engine();
  if (UIMessageDialog* dialog = messageDialog.get()) {
    dialog->Show(Localizator::GetTextByTag(e, "Message"), Localizator::GetTextByTag(e, messageTag), std::move(after));
    return;
  }
  if (after) after();
}

// ---- Starting each kind of search --------------------------------------------------

void MultiplayerController::OnMoneyMatch() {
  // The tests for a running search and a running match stop a second press from starting another
  // search on top of the first. The other entry points that begin a search from a button make the
  // same test.
  if (!hub_ || !hub_->gameSettings || search_.searching() || inGame_) return;
  const auto& rooms = hub_->gameSettings->multiplayer.rooms;
  if (rooms.empty()) return;
  const int32_t selected =
      MultiplayerRules::ValidRoom(hub_->data().multiplayer.selectedRoom, static_cast<int32_t>(rooms.size()));
  const auto& room = rooms[static_cast<size_t>(selected)];
  // A purse equal to the bet is enough: 100 against a bet of 100 may play and goes down to 0.
  // Nothing is taken yet; StartMatch checks the purse again and takes the stake once the match is
  // certain.
  if (hub_->data().player.money < room.bet) {
    // No search, no connection: the player is told what the room costs.
    Engine& e = engine();
    if (UIUnlockDialog* dialog = unlockDialog.get(); dialog && moneyMatchScreen) {
      dialog->Show(
          *moneyMatchScreen,
          DataFormat::Fill(Localizator::GetTextByTag(e, "NotEnoughMoneyDialog"), {DataFormat::MoneyToText(room.bet)}),
          Localizator::GetTextByTag(e, "Ok"), [](bool) {});
    }
    Line("search_refused", ",\"type\":\"money\",\"bet\":" + std::to_string(room.bet) +
                               ",\"money\":" + std::to_string(hub_->data().player.money));
    return;
  }
  SearchPlan plan;
  plan.type = MatchType::Money;
  plan.room = selected;
  plan.bet = room.bet;
  plan.roomType = MultiplayerRules::GetType(MatchType::Money, selected);
  // Drawn before an opponent is known. A search that times out plays this level against the bot,
  // while a real match plays the level that arrives with the ready call.
  plan.level = room.randomLevel(engine().random(), &engine().log());
  BeginSearch(plan);
}

// Also serves as the redraw for OnBonusPlay, which comes back here when the cooldown turns out to
// be running. The screen then shows the waiting text in place of an open match.
void MultiplayerController::OnBonusMatchClicked() {
  if (!hub_ || !hub_->gameSettings) return;
  const auto& bonus = hub_->gameSettings->multiplayer.bonus;
  const std::string& date = hub_->data().multiplayer.bonusDate;
  UIBonusScreen* s = bonusScreen.get();
  if (!s) return;
  if (multiplayerScreen) multiplayerScreen->Close();
  // The wells showed nothing: what a win pays is the designer's, so it is filled here.
  s->SetRewards("+" + DataFormat::MoneyToText(OnlineResult::MoneyOf(bonus.winRewards)),
                "+" + std::to_string(OnlineResult::CountOf(bonus.winRewards, Reward::Type::Star)));
  Engine& e = engine();
  if (MultiplayerRules::CooldownOver(e.application().clock(), date, bonus.delay)) {
    s->Show(true);
    return;
  }
  const TextLookup text = [&e](const std::string& tag) { return Localizator::GetTextByTag(e, tag); };
  const TimeSpan elapsed = TimeTool::GetTimeSpan(e.application().clock(), date);
  const std::string left = TimeTool::GetTime(text, Localizator::GetTextByTag(e, "TimeFormat"), elapsed, bonus.delay);
  s->Show(false, DataFormat::Fill(Localizator::GetTextByTag(e, "NextMatchDelay"), {left}));
}

void MultiplayerController::OnBonusPlay() {
  if (!hub_ || !hub_->gameSettings || search_.searching() || inGame_) return;
  const auto& bonus = hub_->gameSettings->multiplayer.bonus;
  // The button may have been pressed on a screen drawn before the cooldown began.
  if (!MultiplayerRules::CooldownOver(engine().application().clock(), hub_->data().multiplayer.bonusDate,
                                      bonus.delay)) {
    OnBonusMatchClicked();
    return;
  }
  AdsController* ads = hub_->adsController;
  // Runs with the video's result and begins the search only when it was watched to the end; any
  // other result returns to the multiplayer screen. The cooldown is not started here but in
  // StartMatch, so a search that is cancelled or fails after the video leaves the bonus match
  // open.
  auto play = [this](ShowResult result) {
    if (processingScreen) processingScreen->Close();
    if (result != ShowResult::Finished) {
      if (bonusScreen) bonusScreen->Close();
      ShowMultiplayerScreen();
      return;
    }
    const auto& levels = hub_->gameSettings->multiplayer.bonus.levels;
    SearchPlan plan;
    plan.type = MatchType::Bonus;
    plan.roomType = MultiplayerRules::GetType(MatchType::Bonus, 0);
    plan.level = levels.random(engine().random());
    BeginSearch(plan);
  };
  // Without an ads controller the bonus match cannot be earned, so this takes the same path as a
  // failed video.
  if (!ads) {
    play(ShowResult::Failed);
    return;
  }
  // Shown before the video is asked for, so that a result arriving at once still finds this screen
  // open and closes it.
  if (UIProcessingScreen* p = processingScreen.get()) p->Show(Localizator::GetTextByTag(engine(), "Processing"));
  ads->ShowRewardVideo(play);
}

void MultiplayerController::OnTournamentAnswer(bool play) {
  TournamentController* t = tournamentController.get();
  if (!play) {
    if (t && t->tournamentScreen) t->tournamentScreen->Close();
    ShowMultiplayerScreen();
    return;
  }
  if (!t || !hub_ || !hub_->gameSettings || search_.searching() || inGame_) return;
  SearchPlan plan;
  plan.type = MatchType::Tournament;
  // The stage is fixed with the plan and travels through the match context to GenerateNextStage,
  // so the result counts for the stage that was searched for.
  plan.stage = t->GetStage();
  plan.roomType = MultiplayerRules::GetType(MatchType::Tournament, plan.stage);
  plan.level = hub_->gameSettings->tournament.GetLevel(plan.stage, engine().random(), &engine().log());
  BeginSearch(plan);
}

void MultiplayerController::OnInvite() {
  if (!hub_ || !hub_->gameSettings || search_.searching() || inGame_) return;
  // A friend match carries no stake: `bet` stays 0, so TakeStake returns at once without saving or
  // writing a line.
  SearchPlan plan;
  plan.type = MatchType::Friend;
  plan.waitingTag = "Waiting";
  plan.limited = false;
  plan.host = true;
  plan.level = hub_->gameSettings->multiplayer.invite.randomLevel(engine().random(), &engine().log());
  BeginSearch(plan);
}

// ---- The search -------------------------------------------------------------------

void MultiplayerController::BeginSearch(const SearchPlan& plan) {
  NetworkingController* net = networking.get();
  if (!hub_ || !hub_->gameSettings || !net) return;
  // Asked at each search until the engine has a room service; after that the existing one is used.
  if (installRoomService && !engine().services().Get<net::ServiceDirectory>()) installRoomService(engine());
  // Searches count real seconds; a slowed game (a tutorial, a scripted run) never
  // stretches the wait.
  engine().time().timeScale = 1.0f;
  const auto& multiplayer = hub_->gameSettings->multiplayer;
  // A limit is drawn for private rooms too, but `limited` is false for them and the line below
  // reports null.
  const float limit = multiplayer.searchingLimit.random(engine().random());
  // The callbacks below carry this token back, which tells an answer to this search from a late
  // one to an earlier search that was cancelled or replaced.
  const uint32_t token = search_.Begin(plan.limited, limit);
  joining_ = plan.join.has_value();
  // Reset first, so that no side or fake flag from an earlier match stays behind, and filled
  // before the networking is called, because the ready and failure handlers read it.
  planned_ = {};
  planned_.type = plan.type;
  planned_.room = plan.room;
  planned_.bet = plan.bet;
  planned_.stage = plan.stage;
  planned_.level = plan.level;
  Line("search", std::string(",\"type\":\"") + TypeName(plan.type) + "\",\"room\":" + std::to_string(plan.roomType) +
                     ",\"limit\":" + (plan.limited ? JsonLine::Number(limit) : std::string("null")));

  for (UICanvasController* screen :
       std::initializer_list<UICanvasController*>{multiplayerScreen.get(), moneyMatchScreen.get(), bonusScreen.get()})
    if (screen && screen->show()) screen->Close();
  if (TournamentController* t = tournamentController.get(); t && t->tournamentScreen && t->tournamentScreen->show())
    t->tournamentScreen->Close();
  if (UIWaitingScreen* waiting = waitingScreen.get()) {
    waiting->Show(Localizator::GetTextByTag(engine(), plan.waitingTag), [this] { CancelSearch(); });
    if (plan.bet > 0) waiting->SetBet(DataFormat::MoneyToText(plan.bet));
  }

  // The networking keeps these callbacks and may call them after the mode is destroyed. Each looks
  // the Ref up first and does nothing when the mode is gone.
  Ref<MultiplayerController> self(this);
  auto ready = [self, token](int32_t level) {
    if (MultiplayerController* m = self.get()) m->OnMatchReady(token, level);
  };
  auto fail = [self, token] {
    if (MultiplayerController* m = self.get()) m->OnSearchFailed(token);
  };
  auto avatar = [self](std::optional<Texture> picture) {
    MultiplayerController* m = self.get();
    if (m && picture && m->opponentPanel) m->opponentPanel->SetAvatar(std::make_shared<Texture>(std::move(*picture)));
  };
  // The other client reads these same keys in PrepareSides. A key renamed on one side only is not
  // found there, and the opponent appears with the default rank or skin.
  NetworkingController::Profile profile{{"rank", GetRank()}, {"skin", hub_->data().player.skin}};
  // An invitation to join is tested before `host`, so a plan with both would join. Hosting passes
  // one more callback, which delivers the invitation once the room exists; a random search passes
  // a room type instead.
  if (plan.join) {
    net->Join(*plan.join, ready, fail, avatar, profile);
  } else if (plan.host) {
    net->Init(
        plan.level,
        [self, token](const std::string& invitation) {
          if (MultiplayerController* m = self.get()) m->OnRoomReady(token, invitation);
        },
        ready, fail, avatar, profile);
  } else {
    net->Init(plan.roomType, plan.level, ready, fail, avatar, profile);
  }
}

void MultiplayerController::OnRoomReady(uint32_t token, const std::string& invitation) {
  // A room that is ready after its search ended or was replaced must not show its invitation,
  // since nobody waits in it any more.
  if (!search_.searching() || token != search_.token()) return;
  Line("room_ready", ",\"invitation\":" + JsonLine::Quoted(invitation));
  if (UIWaitingScreen* waiting = waitingScreen.get()) waiting->ShowInvitation(invitation);
  // Without a share provider the search simply goes on, with the invitation still to be read on
  // the waiting screen.
  ShareService* share = engine().services().Get<LocalShareProvider>();
  if (!share || !hub_ || !hub_->gameSettings) return;
  const auto& invite = hub_->gameSettings->multiplayer.invite;
  Ref<MultiplayerController> self(this);
  share->Share(Localizator::GetTextByTag(engine(), invite.subject), DataFormat::Fill(invite.message, {invitation}),
               [self, token](bool shared) {
                 MultiplayerController* m = self.get();
                 // Once the friend arrived (or the search ended) the answer changes nothing.
                 if (!m || shared || !m->search_.searching() || token != m->search_.token()) return;
                 // A share that was declined while still waiting counts as giving up the search.
                 m->CancelSearch();
               });
}

// False means the mode is busy or has no hub, and nothing was changed. True means only that the
// invitation was taken up: a malformed one also returns true, and the player learns of it from the
// dialog.
bool MultiplayerController::JoinInvitedRoom(const std::string& invitation) {
  if (!hub_ || search_.searching() || inGame_) return false;
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->HideProfileButton();
  GameController* hub = hub_;
  Show(invitation, [hub] { hub->ShowMainMenu(); });
  return true;
}

void MultiplayerController::Update() {
  // Comes before the limit is advanced, so that a room filling in this very frame already holds
  // the time-out back.
  NoteFilledRoom();
  switch (search_.Update(engine().time().unscaledDeltaTime)) {
    case MultiplayerSearch::Outcome::TimedOut:
      OnSearchTimedOut();
      break;
    case MultiplayerSearch::Outcome::Failed:
      if (NetworkingController* net = networking.get()) net->Quit();
      if (waitingScreen && waitingScreen->show()) waitingScreen->Close();
      // The type is copied into the lambda, because `planned_` may have changed by the time the
      // dialog is closed.
      ShowFailure("ServerUnableDialog", [this, type = planned_.type] { ReturnTo(type); });
      break;
    case MultiplayerSearch::Outcome::None:
      break;
  }
}

void MultiplayerController::NoteFilledRoom() {
  // Once both players are in the room the match has been called (or is about to be):
  // a limit that passes now must wait for it, or the other player would start a match
  // against nobody while this one plays a bot.
  NetworkingController* net = networking.get();
  if (!net || !search_.searching()) return;
  const net::RoomClient::RoomState* room = net->client().Room();
  // Told on each frame of the search, so the answer turns false again when a player leaves or the
  // room is gone.
  search_.RoomFilled(search_.token(), room && room->players.size() >= net->maxPlayers);
}

void MultiplayerController::OnMatchReady(uint32_t token, int level) {
  // A refused token ends the call here, before an avatar is sent or a stake taken for a search
  // that no longer runs.
  if (!search_.AcceptReady(token)) return;
  NetworkingController* net = networking.get();
  if (net && hub_) {
    if (UIPlayerPanel* panel = hub_->playerPanel.get())
      if (const SpritePtr& avatar = panel->avatar(); avatar && avatar->texture()) net->SendAvatar(*avatar->texture());
  }
  // Only the level comes from the room; the bet is the one this client planned, so no message from
  // outside can change what the player pays. If the match is refused, the room is left as well.
  if (!StartMatch(level, planned_.bet, false)) {
    if (net) net->Quit();
    ShowFailure("ServerUnableDialog", [this, type = planned_.type] { ReturnTo(type); });
  }
}

void MultiplayerController::OnSearchFailed(uint32_t token) {
  if (!search_.AcceptFailure(token)) return;
  if (waitingScreen && waitingScreen->show()) waitingScreen->Close();
  // Picks the message: a guest is told that the room is not available, anyone else that the server
  // is not.
  const bool guest = joining_;
  Line("search_failed", std::string(",\"type\":\"") + TypeName(planned_.type) + "\"");
  ShowFailure(guest ? "RoomIsNotAvailable" : "ServerUnableDialog", [this, type = planned_.type] { ReturnTo(type); });
}

void MultiplayerController::OnSearchTimedOut() {
  Line("search_timeout", std::string(",\"type\":\"") + TypeName(planned_.type) + "\"");
  // The room is left before the bot match starts, so no real opponent can arrive in a match
  // already running against the bot. The planned level and bet still hold, and if the start is
  // refused the player returns to the menu without a dialog.
  if (NetworkingController* net = networking.get()) net->Quit();
  if (!StartMatch(planned_.level, planned_.bet, true)) ReturnTo(planned_.type);
}

void MultiplayerController::CancelSearch() {
  // A false answer means there was no search to cancel, and the network and the screens are left
  // as they are. This covers a second press and a share answer that comes late.
  if (!search_.Cancel()) return;
  if (NetworkingController* net = networking.get()) net->Quit();
  Line("search_cancelled", std::string(",\"type\":\"") + TypeName(planned_.type) + "\"");
  ReturnTo(planned_.type);
}

// ---- The match --------------------------------------------------------------------

bool MultiplayerController::ValidLevel(int level) const {
  // The table must have the layout and the settings must give it checkers: with 5 layouts, level 5
  // fails the first test, and level 3 with 0 checkers fails the second.
  const Playground* table = hub_ ? hub_->playground : nullptr;
  if (!table || level < 0 || level >= static_cast<int>(table->schemes.size())) return false;
  return hub_->gameSettings && hub_->gameSettings->multiplayer.GetCheckers(level) > 0;
}

MatchController::Config MultiplayerController::MatchConfig(int level) const {
  // Reads the hub and its settings without a test; StartMatch has made that test before it calls
  // this.
  const auto& online = hub_->gameSettings->multiplayer;
  MatchController::Config config;
  config.force = hub_->gameSettings->force;
  config.type = level;
  config.checkers = online.GetCheckers(level, &engine().log());
  config.rounds = 0;
  config.timeLimit = online.timeLimit;
  config.startDelay = online.startDelay;
  return config;
}

// Everything that can refuse comes first: the settings, the level, the purse and finally the
// search itself. Once `search_` has accepted the context the method no longer returns false, so a
// refused match costs no money and starts no cooldown. Keep any new check above that point.
bool MultiplayerController::StartMatch(int level, int bet, bool fake) {
  if (!hub_ || !hub_->gameSettings || !hub_->playground) return false;
  GameData::Player& player = hub_->data().player;
  if (!ValidLevel(level)) {
    engine().log().Error("online: level " + std::to_string(level) + " is not an online level; no match, no stake");
    return false;
  }
  // Checked again although OnMoneyMatch did so, because the purse may have changed during the
  // search. A negative bet is refused too, since subtracting it would add money.
  if (bet < 0 || player.money < bet) {
    engine().log().Error("online: the stake of " + std::to_string(bet) + " is more than the purse");
    return false;
  }
  OnlineMatchContext context = planned_;
  context.level = level;
  context.bet = bet;
  context.fake = fake;
  // The side is fixed here once: the room's roles for a real match, a toss for a fake.
  context.side = fake ? engine().random().Range(0, 2) : (networking && networking->isMasterClient() ? 0 : 1);
  if (!search_.StartMatch(context)) return false;
  matchType_ = context.type;
  playerId_ = context.side;

  // A real match keeps the waiting screen open: StartOnline reuses it for the countdown, and
  // StartTurn closes it at the first turn.
  if (waitingScreen && waitingScreen->show() && fake) waitingScreen->Close();
  if (menuAnimation) menuAnimation->Stop();
  if (SoundManager* sound = SoundManager::Find(engine())) sound->PlaySound(SoundManager::Sound::MatchFound);
  if (DynamicCamera* camera = DynamicCamera::Find(engine())) {
    // Each player sees the table from their own side, so the view follows `playerId_`, which must
    // be set by now.
    camera->SetRotation(hub_->playground->GetDefaultRotation(playerId_));
    camera->ResetArea();
  }
  // The panel would stand under the match screen's menu button and turn timer; the
  // stake's new money shows on it again with the result.
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->Hide();
  // The cooldown counts from the start of the match, whatever its result, so leaving early does
  // not win another try.
  if (context.type == MatchType::Bonus)
    hub_->data().multiplayer.bonusDate = TimeTool::Now(engine().application().clock());
  TakeStake(bet);

  // Must come before the line, the score and the driver below, which read `players_`,
  // `opponentRank_` and `opponentSkin_`.
  PrepareSides(fake);
  const MatchController::Config config = MatchConfig(level);
  inGame_ = true;
  // With dynamic levels 2 and 4, a real match on level 2 is streamed and one on level 3 is
  // replayed turn by turn. A fake match is neither and has its own driver.
  const bool streamed = !fake && std::find(hub_->gameSettings->multiplayer.dynamicLevels.begin(),
                                           hub_->gameSettings->multiplayer.dynamicLevels.end(),
                                           level) != hub_->gameSettings->multiplayer.dynamicLevels.end();
  Line("match_start", std::string(",\"type\":\"") + TypeName(context.type) + "\",\"driver\":\"" +
                          (fake       ? "fake"
                           : streamed ? "stream"
                                      : "replay") +
                          "\",\"side\":" + std::to_string(playerId_) + ",\"level\":" + std::to_string(level) +
                          ",\"fake\":" + (fake ? "true" : "false") + ",\"opponent_rank\":" +
                          std::to_string(opponentRank_) + ",\"opponent_skin\":" + std::to_string(opponentSkin_));
  // The branches have different types, so each is cast to the common base, which is all BeginScore
  // needs to read the rounds to win.
  const RoundDriver* driver = fake       ? static_cast<const RoundDriver*>(fakeMatchController.get())
                              : streamed ? static_cast<const RoundDriver*>(matchController.get())
                                         : static_cast<const RoundDriver*>(turnBasedMatchController.get());
  // The scoreboard is set up before the driver starts, so the driver's first reports find it ready
  // for this match.
  BeginScore(driver);
  if (fake)
    StartFake(config);
  else
    StartOnline(config, streamed);
  return true;
}

void MultiplayerController::BeginScore(const RoundDriver* driver) {
  MatchScoreboard* scoreboard = scoreboard_.get();
  if (!scoreboard || !driver) return;
  scoreboard->viewer = playerId_;
  scoreboard->Begin(driver->choices().roundsToWin);
  // `players_` must already hold both sides here, which PrepareSides has seen to.
  if (parts_) parts_->ShowSideColors(players_[size_t(playerId_)]->skin, opponentSkin_);
}

void MultiplayerController::TakeStake(int bet) {
  if (bet <= 0) return;
  GameData::Player& player = hub_->data().player;
  // Cannot go below zero, because StartMatch has compared the purse with the bet: 500 with a stake
  // of 200 leaves 300. The stake is not returned later; a win pays through the rewards.
  player.money -= bet;
  // Killing the game in the match must not give the stake back: it is kept before
  // anyone (the analytics, whoever reads the lines) hears that it was taken.
  Save();
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->SetMoney(player.money, true);
  Line("stake", ",\"bet\":" + std::to_string(bet) + ",\"money\":" + std::to_string(player.money));
  if (AnalyticsEvents* analytics = hub_->analytics) analytics->LogUsingCredits(bet, "multiplayer", "money", "V$");
}

// Removes the bots and the person's side of a match, both before new ones are made and when the
// result is left, so that none acts in the next match. The Refs are emptied here at once, whenever
// the engine carries out the destruction.
void MultiplayerController::ClearSides() {
  for (Component* side : std::initializer_list<Component*>{human_.get(), localBot_.get(), fakeBot_.get()})
    if (side) engine().Destroy(side->gameObject());
  human_ = nullptr;
  localBot_ = nullptr;
  fakeBot_ = nullptr;
  players_.clear();
}

void MultiplayerController::PrepareSides(bool fake) {
  ClearSides();
  // Sides are numbered 0 and 1, so the other one is 1 minus this one. The same numbers index
  // `players_`.
  const int opponent = 1 - playerId_;
  players_ = {std::make_shared<Player>(0), std::make_shared<Player>(1)};
  const int ownSkin = hub_->data().player.skin;
  players_[size_t(playerId_)]->skin = ownSkin;
  // The bot takes the person's own side here, with the first bot of the design or, if there is
  // none, with the component's own values. The rest of the match runs as it does for a person.
  if (autopilot) {
    localBot_ = &engine().CreateGameObject("Autopilot").AddComponent<BotController>();
    if (!design.bots.empty()) design.bots.front().Apply(*localBot_);
    localBot_->Init(players_[size_t(playerId_)]);
  } else {
    // Made from the template that LocalMatchParts registers, which already carries the calls to
    // the game screen. If the template is not there, `human_` stays empty and its Init is skipped.
    GameObject* humanObject = engine().Instantiate(ManualController::TEMPLATE_NAME);
    human_ = humanObject ? humanObject->GetComponent<ManualController>() : nullptr;
    if (human_) human_->Init(players_[size_t(playerId_)]);
  }
  Random& random = engine().random();
  opponentRank_ = 0;
  // The starting choice already differs from the player's own skin: own skin 1 gives 0, any other
  // gives 1. It stays when neither a fake entry nor a peer's profile names a skin.
  opponentSkin_ = ownSkin == 1 ? 0 : 1;
  if (fake) {
    // The entry is looked up by the player's own rank, and the shown rank and skin are drawn from
    // its ranges. When no entry fits, the opponent keeps rank 0, the starting skin and a bot with
    // the component's own values.
    if (const MultiplayerRules::FakePlayer* entry = MultiplayerRules::FindFakePlayer(design.fakePlayers, GetRank())) {
      opponentRank_ = entry->rank.random(random);
      opponentSkin_ = entry->skin.random(random);
      fakeBot_ = &engine().CreateGameObject("FakeOpponent").AddComponent<BotController>();
      design.BotFor(*entry).Apply(*fakeBot_);
    } else {
      fakeBot_ = &engine().CreateGameObject("FakeOpponent").AddComponent<BotController>();
    }
    fakeBot_->Init(players_[size_t(opponent)]);
  } else if (NetworkingController* net = networking.get()) {
    const NetworkingController::Profile theirs = net->GetOpponetProfile();
    // A key missing from the peer's profile leaves the value chosen above.
    if (auto skin = theirs.find("skin"); skin != theirs.end()) opponentSkin_ = skin->second;
    if (auto rank = theirs.find("rank"); rank != theirs.end()) opponentRank_ = rank->second;
  }
  // A peer's values stay within what the badge and the skins can show.
  const int top = hub_->gameSettings ? std::max(hub_->gameSettings->multiplayer.ranking.maxValue, 0) : 0;
  // With a highest rank of 50, a reported 999 shows as 50 and -3 as 0. `top` is held at 0 or more
  // because std::clamp needs its lower bound not to exceed the upper one.
  opponentRank_ = std::clamp(opponentRank_, 0, top);
  if (opponentSkin_ < 0) opponentSkin_ = 0;
  // Two sides in one skin could not be told apart.
  if (opponentSkin_ == ownSkin) opponentSkin_ = ownSkin == 1 ? 0 : 1;
  // Own skin 3 against a peer's 3 shows the peer in 1, and own 1 against 1 shows 0. This changes
  // only what is seen here; the peer's own client makes its own choice.
  players_[size_t(opponent)]->skin = opponentSkin_;
  if (UIOpponentPanel* panel = opponentPanel.get()) {
    panel->Show();
    panel->SetRank(opponentRank_, opponent);
  }
  if (BoosterController* b = boosterController.get()) {
    const GameData::Player::Booster* stock = hub_->data().player.GetBooster(0);
    // Boosters start available only with some in stock, and OnBoosterUsed updates that after each
    // use.
    b->Init(stock && stock->count > 0, [this](int kind) { OnBoosterUsed(kind); });
  }
}

void MultiplayerController::StartFake(const MatchController::Config& config) {
  FakeMatchController* driver = fakeMatchController.get();
  if (!driver) return;
  Ref<MultiplayerController> self(this);
  // The completion callback goes through a Ref, while the last argument passes this object itself
  // to hear of turns and rounds, so the mode must stay alive while the driver plays.
  driver->Init(
      playerId_, config, hub_->playground,
      [self](MatchController::State state, const Match& match) {
        if (MultiplayerController* m = self.get()) m->OnMatchComplete(state, match);
      },
      players_, this);
}

void MultiplayerController::StartOnline(const MatchController::Config& config, bool streamed) {
  // Both real drivers share one base with the same Init, so the choice between streaming and
  // replay ends at this line.
  OnlineRoundDriver* driver = streamed ? static_cast<OnlineRoundDriver*>(matchController.get())
                                       : static_cast<OnlineRoundDriver*>(turnBasedMatchController.get());
  if (!driver) return;
  Ref<MultiplayerController> self(this);
  driver->Init(
      config, hub_->playground, networking, players_,
      [self](MatchController::State state, const Match& match) {
        if (MultiplayerController* m = self.get()) m->OnMatchComplete(state, match);
      },
      this);
  // The countdown lasts as long as the driver's own start delay, so both come from the same config
  // value. StartTurn closes the screen when the first turn begins.
  if (UIWaitingScreen* waiting = waitingScreen.get())
    waiting->Show(Localizator::GetTextByTag(engine(), "MatchStarts"), config.startDelay, playerId_, kCountdownSteps);
}

void MultiplayerController::OnBoosterUsed(int kind) {
  if (!hub_) return;
  GameData::Player::Booster* stock = hub_->data().player.GetBooster(kind);
  if (stock) BoosterController::TakeFromStock(stock->count);
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->SetBoosters(stock ? stock->count : 0, true);
  // Read after the stock has gone down, so using the last booster also makes the controller
  // unavailable. Without a stock entry the panel shows 0 and no more can be used.
  if (BoosterController* b = boosterController.get()) b->available = stock && stock->count > 0;
}

int MultiplayerController::GetRank() const { return hub_ ? hub_->GetRank() : 0; }

// ---- During the match ------------------------------------------------------------

void MultiplayerController::StartTurn(Player& player) {
  // The first turn ends the countdown and opens the game screen; later turns find both done and
  // only switch the boosters, the turn message and the timers.
  if (waitingScreen && waitingScreen->show()) waitingScreen->Close();
  if (UIGameScreen* game = gameScreen.get(); game && !game->show()) game->Show(true);
  // Boosters are for the opponent's turns: they kick the opponent's moving disc.
  if (BoosterController* b = boosterController.get()) b->SetActive(player.id != playerId_);
  const float limit = hub_ && hub_->gameSettings ? hub_->gameSettings->multiplayer.timeLimit : 0.0f;
  OnlineMatchParts::ShowTurn(engine(), opponentPanel.get(), gameScreen.get(), player.id != playerId_, limit);
}

void MultiplayerController::FinishTurn(Checker& checker) {
  // Done after either side's turn, as the opponent's timer is shown only during the opponent's
  // own.
  if (UIOpponentPanel* panel = opponentPanel.get()) panel->timerView.Hide();
  if (BoosterController* b = boosterController.get()) b->Check(checker);
}

void MultiplayerController::RoundComplete(const Match::Round& round) {
  if (MatchScoreboard* s = scoreboard_.get()) s->RoundComplete(round);
  // A booster still in use must not reach into the next round.
  if (BoosterController* b = boosterController.get()) b->Release();
  if (SoundManager* sound = SoundManager::Find(engine())) sound->PlaySound(SoundManager::Sound::Victory);
  // A winner of -1 is a draw, which gets its message here; a round that was won is left to the
  // scoreboard call above.
  if (round.winner() == -1)
    if (UIGameScreen* game = gameScreen.get())
      if (UIMessageView* message = game->messageView.get())
        message->Show(Localizator::GetTextByTag(engine(), "Draw"), 2.0f);
}

void MultiplayerController::MatchComplete(const Match& match) {
  if (MatchScoreboard* s = scoreboard_.get()) s->MatchComplete(match);
  if (BoosterController* b = boosterController.get()) b->Release();
  if (SoundManager* sound = SoundManager::Find(engine())) sound->PlaySound(SoundManager::Sound::Victory);
  // Only the message on the table depends on this; money, experience and history wait for
  // OnMatchComplete. A match without a round counts as lost.
  const bool won = match.round() && match.round()->winner() == playerId_;
  if (UIGameScreen* game = gameScreen.get())
    if (UIMessageView* message = game->messageView.get())
      message->Show(Localizator::GetTextByTag(engine(), won ? "Victory" : "Loss"), 2.0f);
}

void MultiplayerController::MatchAbort(const Match& match) {
  if (BoosterController* b = boosterController.get()) b->Release();
  if (SoundManager* sound = SoundManager::Find(engine())) sound->PlaySound(SoundManager::Sound::Victory);
  // The winner tells who went away: if this side won, the opponent left, and otherwise this client
  // lost its connection. As side 0, winner 0 shows "PlayerLeft", while winner 1 or no round at all
  // shows "Disconnected".
  const bool won = match.round() && match.round()->winner() == playerId_;
  if (UIGameScreen* game = gameScreen.get())
    if (UIMessageView* message = game->messageView.get())
      message->Show(Localizator::GetTextByTag(engine(), won ? "PlayerLeft" : "Disconnected"), 2.0f);
}

// ---- The result -------------------------------------------------------------------

void MultiplayerController::OnMatchComplete(MatchController::State state, const Match& match) {
  // Takes the context out of the search, which is what keeps rewards from being credited twice: a
  // repeated report gets none and returns below.
  const std::optional<OnlineMatchContext> context = search_.Complete();
  if (!context || !hub_ || !hub_->gameSettings) return;  // a second report of one match
  inGame_ = false;
  if (BoosterController* b = boosterController.get()) b->Release();
  // A fake match has no room to leave, since OnSearchTimedOut quit it before the bot match began.
  if (NetworkingController* net = networking.get(); net && !context->fake) net->Quit();
  if (UIOpponentPanel* panel = opponentPanel.get()) panel->Hide();
  if (waitingScreen && waitingScreen->show()) waitingScreen->Close();
  if (UIGameScreen* game = gameScreen.get(); game && game->show()) game->Close();
  const bool won = match.round() && match.round()->winner() == context->side;
  // Rank and experience are read before ShowMatchResult credits anything, because the result
  // screen shows the way from the old values to the new ones.
  const int rank0 = GetRank();
  // Every counter, before the result is applied: a prize of stars is taken into the
  // panel as money is.
  ShowMenuPanel();
  const int startExperience = hub_->data().player.experience;
  Line("match_end", std::string(",\"state\":\"") + MatchController::StateName(state) +
                        "\",\"won\":" + (won ? "true" : "false") + ",\"side\":" + std::to_string(context->side));
  ShowMatchResult(*context, won, rank0, startExperience);
}

// Settles the match first and shows it afterwards: tournament stage, rewards, experience and
// history are applied and saved, then the score and the lines are sent, and last the result screen
// opens. The caller has tested `hub_` and its settings.
void MultiplayerController::ShowMatchResult(const OnlineMatchContext& context, bool won, int rank0,
                                            int startExperience) {
  const GameSettings& settings = *hub_->gameSettings;
  bool decided = false;
  // The stage is advanced before the result is decided, because whether this match decided the
  // tournament is one of the things Decide needs. For the other types `decided` stays false.
  if (context.type == MatchType::Tournament)
    if (TournamentController* t = tournamentController.get()) decided = t->GenerateNextStage(won, context.stage);
  const OnlineResult result = OnlineResult::Decide(context, won, decided, settings);
  const RankModel rank(settings.multiplayer.ranking);
  GameData::Player& player = hub_->data().player;
  const int endExperience = RankModel::AddExperience(startExperience, result.experienceGain);
  const Range::Float progress = rank.GetProgress(startExperience, endExperience);
  // Everything is credited now, once; the screen only shows it being taken.
  player.experience = endExperience;
  for (const Reward& reward : result.rewards) hub_->ApplyReward(reward);
  if (result.known) {
    GameData::Multiplayer::Result kept;
    kept.type = static_cast<int32_t>(context.type);
    kept.won = won ? 1 : 0;
    kept.opponentRank = opponentRank_;
    // The history keeps a prize only for a win, so a loss with some consolation money is still
    // listed with 0.
    kept.prize = won ? OnlineResult::MoneyOf(result.rewards) : 0;
    kept.date = TimeTool::Now(engine().application().clock());
    hub_->data().multiplayer.AddResult(std::move(kept));
  }
  // One save covers the rewards, the experience and the history, and it comes before the screen
  // opens, so closing the game on the result loses nothing.
  Save();
  const int rank1 = rank.GetRank(endExperience);
  const float score = rank.GetScore(endExperience);
  Line("score", ",\"value\":" + JsonLine::Number(score));
  if (SocialController* social = hub_->socialController) social->PostScore(score);
  Line("result", std::string(",\"type\":\"") + TypeName(context.type) + "\",\"won\":" + (won ? "true" : "false") +
                     ",\"gain\":" + std::to_string(result.experienceGain) +
                     ",\"experience\":" + std::to_string(endExperience) + ",\"rank_before\":" + std::to_string(rank0) +
                     ",\"rank_after\":" + std::to_string(rank1) + ",\"progress\":[" + JsonLine::Number(progress.min) +
                     "," + JsonLine::Number(progress.max) + "],\"prize\":" + std::to_string(result.prizeMoney) +
                     ",\"money\":" + std::to_string(player.money));
  if (context.type == MatchType::Tournament) {
    const GameData::Tournament& t = hub_->data().tournament;
    Line("tournament", ",\"stages\":" + std::to_string(t.stages.size()) + ",\"player\":" + std::to_string(t.player) +
                           ",\"complete\":" + (t.completed() ? "true" : "false") +
                           ",\"date\":" + JsonLine::Quoted(t.date));
  }
  if (SoundManager* sound = SoundManager::Find(engine())) {
    if (result.confetti) sound->PlaySound(SoundManager::Sound::Confetti);
    if (result.prizeSound) sound->PlaySound(SoundManager::Sound::PrizeReward);
  }
  UIResultScreen* screen = resultScreen.get();
  // With no screen to show or no known result there is no button to lead back, so the menus return
  // at once.
  if (!screen || !result.known) {
    ShowScreen();
    return;
  }
  std::vector<int> types;
  for (const Reward& r : result.rewards) types.push_back(static_cast<int>(r.type));
  const std::string prize = DataFormat::MoneyToText(result.prizeMoney);
  // `rank` is captured by value because the screen calls this after the method has returned.
  // ShownRank turns the count of ranks passed so far into the number for the panel.
  auto onRankUpdated = [this, rank0, rank](int passed) {
    const int shown = rank.ShownRank(rank0, passed);
    if (UIPlayerPanel* panel = hub_ ? hub_->playerPanel.get() : nullptr) panel->SetRank(shown);
    if (AnalyticsEvents* analytics = hub_ ? hub_->analytics : nullptr)
      analytics->LogRanking(shown, rank.maxValue(), "multiplayer");
  };
  auto onRewardTaken = [this](int) {
    if (SoundManager* sound = SoundManager::Find(engine())) sound->PlaySound(SoundManager::Sound::Points);
  };
  auto back = [this] { ShowScreen(); };
  // A title of its own comes first. Otherwise the form with a prize is used for any rewards and
  // for each money match, so a lost stake still shows its prize line; a friend match without
  // rewards shows only the rank progress.
  if (!result.titleTag.empty()) {
    screen->Show(Localizator::GetTextByTag(engine(), result.titleTag), prize, types, onRewardTaken, rank0, progress,
                 onRankUpdated, back);
  } else if (!result.rewards.empty() || context.type == MatchType::Money) {
    screen->Show(won, prize, types, onRewardTaken, rank0, progress, onRankUpdated, back, result.confetti);
  } else {
    screen->Show(won, rank0, progress, onRankUpdated, back);
  }
}

void MultiplayerController::ShowScreen() {
  // Puts the search back to its idle state so that a new one can begin, then removes the sides.
  // `matchType_` was set when the match started and picks the menu to return to.
  search_.Reset();
  ClearSides();
  ReturnTo(matchType_);
}

void MultiplayerController::Save() {
  if (!hub_) return;
  // A failed save is only logged, and play goes on with the data in memory. Without resources
  // nothing is written.
  if (GameResources* resources = hub_->resources(); resources && !resources->Save())
    engine().log().Error("online: the game data could not be saved");
}

// Writes one JSON object per line. `fields` is placed in the object as it is, so it must start
// with a comma and hold text already quoted: ",\"bet\":100" for the event "stake" at frame 7 gives
// {"event":"stake","frame":7,"bet":100}. The flush lets a program reading the stream see each line
// at once.
void MultiplayerController::Line(const std::string& event, const std::string& fields) {
  if (!lines) return;
  *lines << "{\"event\":\"" << event << "\",\"frame\":" << engine().time().frameCount << fields << "}\n" << std::flush;
}

}  // namespace dd
