/*
 * Runs one online match from the search to the result and then quits the application. Awake gets
 * the screens and makes the connection, and Start begins the search, whose ready callback leads to
 * OnMatchReady. That picks the driver, sets up both sides and starts the match; from then on the
 * driver reports turns through the observer methods and the end through OnMatchComplete. side_ is
 * settled when the match is ready, and it decides whose turn is shown, which player gets the local
 * skin and who has won.
 */
#include "scene/OnlineMatchMode.h"

#include <ostream>

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "match/ManualController.h"
#include "match/Player.h"
#include "online/DataSynchronizer.h"
#include "online/NetworkingController.h"
#include "online/OnlineDriverSetup.h"
#include "online/OnlineRoundDriver.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/math/JsonLine.h"
#include "progression/GameData.h"
#include "scene/LocalMatchParts.h"
#include "scene/TableRig.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "shell/RankModel.h"
#include "table/DynamicCamera.h"
#include "table/ElementsController.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIResultScreen.h"
#include "ui/UIWaitingScreen.h"

namespace dd {
namespace {

constexpr const char* kSynchronizer = "OnlineSynchronizer";
constexpr int kCountdownSteps = 4;

}  // namespace

OnlineMatchMode& OnlineMatchMode::Build(Engine& engine, GameController& hub, const TableRig& table, Options options,
                                        OnlineMatchParts::Lender screens) {
  // Awake reads options_.version, router_ and lender_, so they have to be filled in before the
  // component wakes.
  auto& mode = engine.CreateGameObject("OnlineMatchMode").AddComponent<OnlineMatchMode>();
  mode.options_ = std::move(options);
  mode.hub_ = &hub;
  mode.menuAnimation_ = table.menuAnimation;
  mode.router_ = table.router;
  mode.lender_ = std::move(screens);
  return mode;
}

void OnlineMatchMode::Awake() { BuildScreens(); }

void OnlineMatchMode::BuildScreens() {
  Engine& e = engine();
  // The lender is asked here and not in Build, since its screens exist only once their own mode
  // woke. A result without a game screen counts as no loan, and a full set is built instead.
  if (lender_) parts_ = lender_();
  if (!parts_.gameScreen) parts_.Build(e, router_);

  // The connection is given only the template's name, so the name registered here and the one in
  // net.synchronizer have to stay the same.
  e.templates().Register({kSynchronizer, [](GameObject& g) { g.AddComponent<DataSynchronizer>(); }});
  auto& net = e.CreateGameObject("OnlineNetworking").AddComponent<NetworkingController>();
  net.version = options_.version;
  net.synchronizer = kSynchronizer;
  networking_ = &net;
}

void OnlineMatchMode::Start() {
  // The match is the whole run: the menus and the player's panel stay out of its way.
  if (hub_) {
    if (UIMainMenuScreen* menu = hub_->mainMenuScreen.get(); menu && menu->show()) menu->Close();
    if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->Hide();
  }
  Search();
}

void OnlineMatchMode::Update() { LocalMatchParts::FollowScreenSize(engine(), router_); }

// `fields` is pasted in behind the frame number, so it has to be empty or start with a comma.
// Neither argument is escaped here: free text must arrive quoted, as the invitation does. For side
// 1 at frame 120, turn_start gives {"event":"turn_start","frame":120,"side":1}. The flush lets a
// waiting reader see the line at once.
void OnlineMatchMode::Line(const std::string& event, const std::string& fields) {
  if (!lines) return;
  *lines << "{\"event\":\"" << event << "\",\"frame\":" << engine().time().frameCount << fields << "}\n" << std::flush;
}

void OnlineMatchMode::Search() {
  NetworkingController* net = networking_.get();
  UIWaitingScreen* waiting = parts_.waitingScreen.get();
  if (!net || !waiting) return;
  Engine& e = engine();
  // Cancelling a search ends the run: there is no menu to go back to here.
  auto cancel = [this] {
    if (NetworkingController* n = networking_.get()) n->Quit();
    engine().application().Quit();
  };
  waiting->Show(Localizator::GetTextByTag(e, options_.join ? "Connecting" : "Waiting"), cancel);
  // The network's answers can come after this component is gone; the Ref then yields null and the
  // answer is dropped.
  Ref<OnlineMatchMode> self(this);
  auto ready = [self](int32_t level) {
    if (OnlineMatchMode* m = self.get()) m->OnMatchReady(level);
  };
  auto fail = [self] {
    if (OnlineMatchMode* m = self.get()) m->OnSearchFailed();
  };
  // An absent picture is ignored, so the panel keeps what it shows.
  auto avatar = [self](std::optional<Texture> picture) {
    OnlineMatchMode* m = self.get();
    if (m && picture && m->parts_.opponentPanel)
      m->parts_.opponentPanel->SetAvatar(std::make_shared<Texture>(std::move(*picture)));
  };
  // What the other side's panel shows of this player, as the multiplayer flow publishes it.
  NetworkingController::Profile profile;
  // The keys "rank" and "skin" are the ones OnMatchReady looks up in the other side's profile, so
  // both places change together. Without settings the profile stays empty.
  if (hub_ && hub_->gameSettings) {
    const GameData::Player& player = hub_->data().player;
    profile = {{"rank", RankModel(hub_->gameSettings->multiplayer.ranking).GetRank(player.experience)},
               {"skin", player.skin}};
  }
  // A joining player's options_.level is not used: the level of the match comes in through the
  // ready callback.
  if (options_.join) {
    net->Join(*options_.join, ready, fail, avatar, profile);
    return;
  }
  net->Init(
      options_.level,
      [self](const std::string& invitation) {
        if (OnlineMatchMode* m = self.get()) m->OnRoomReady(invitation);
      },
      ready, fail, avatar, profile);
}

void OnlineMatchMode::OnRoomReady(const std::string& invitation) {
  Line("room_ready", ",\"invitation\":" + JsonLine::Quoted(invitation));
  if (UIWaitingScreen* waiting = parts_.waitingScreen.get()) waiting->ShowInvitation(invitation);
}

void OnlineMatchMode::OnSearchFailed() {
  engine().log().Error("online: the search failed");
  // A failed search also ends in a match_end line, so a reader waiting for that event is not left
  // hanging. This one carries no winner or side.
  Line("match_end", ",\"state\":\"failed\"");
  engine().application().Quit();
}

void OnlineMatchMode::OnMatchReady(int level) {
  NetworkingController* net = networking_.get();
  // A set driver_ means a match was already started, so a second ready answer changes nothing. The
  // check comes before any state is touched.
  if (driver_ || !net || !hub_ || !hub_->gameSettings || !hub_->playground) {
    engine().log().Error("play online: a match runs already, or the table or the settings are missing");
    return;
  }
  // The master client plays side 0 and the other device side 1, so both count the players the same
  // way. Player ids, turn events and the winner are all compared with this number.
  side_ = net->isMasterClient() ? 0 : 1;
  const bool streamed = OnlineDriverSetup::IsStreamedLevel(hub_->gameSettings->multiplayer.dynamicLevels, level);
  OnlineRoundDriver& driver = OnlineDriverSetup::Create(engine(), streamed);
  driver.gameScreen = parts_.gameScreen;
  driver_ = &driver;
  parts_.Wire(engine(), driver, router_);
  Line("match_ready", ",\"level\":" + std::to_string(level) + ",\"driver\":\"" + (streamed ? "stream" : "replay") +
                          "\",\"side\":" + std::to_string(side_));
  if (menuAnimation_) menuAnimation_->Stop();
  if (DynamicCamera* camera = DynamicCamera::Find(engine())) {
    camera->SetRotation(hub_->playground->GetDefaultRotation(side_));
    camera->ResetArea();
  }
  const int opponent = 1 - side_;
  players_ = {std::make_shared<Player>(0), std::make_shared<Player>(1)};
  players_[size_t(side_)]->skin = hub_->data().player.skin;
  const NetworkingController::Profile theirs = net->GetOpponetProfile();
  // An opponent who sent no skin keeps the Player default, which goes through the comparison below
  // as well. On a clash the opponent gets skin 1, or 0 if this player wears 1: 3 and 3 become 3
  // and 1, while 1 and 1 become 1 and 0.
  if (auto skin = theirs.find("skin"); skin != theirs.end()) players_[size_t(opponent)]->skin = skin->second;
  // Two sides in one skin could not be told apart.
  if (players_[size_t(opponent)]->skin == players_[size_t(side_)]->skin)
    players_[size_t(opponent)]->skin = players_[size_t(side_)]->skin == 1 ? 0 : 1;
  // Only the local side gets a controller here, and one left from before is destroyed first so
  // that two never serve the same side.
  if (human_) engine().Destroy(human_->gameObject());
  GameObject* humanObject = engine().Instantiate(ManualController::TEMPLATE_NAME);
  human_ = humanObject ? humanObject->GetComponent<ManualController>() : nullptr;
  if (human_) human_->Init(players_[size_t(side_)]);

  if (UIOpponentPanel* panel = parts_.opponentPanel.get()) {
    panel->Show();
    // The rank is optional in the profile; without it the panel is shown with its rank untouched.
    if (auto rank = theirs.find("rank"); rank != theirs.end()) panel->SetRank(rank->second, opponent);
  }
  const GameSettings::Multiplayer& online = hub_->gameSettings->multiplayer;
  MatchController::Config config;
  config.force = hub_->gameSettings->force;
  config.type = level;
  config.checkers = online.GetCheckers(level, &engine().log());
  config.timeLimit = online.timeLimit;
  config.startDelay = online.startDelay;
  Ref<OnlineMatchMode> self(this);
  // Passing `this` as the observer is what brings StartTurn and FinishTurn here. The end is
  // reduced to two values: any state but Aborted counts as completed, and a match without a round
  // reports winner -1, which equals neither side.
  driver.Init(
      config, hub_->playground, net, players_,
      [self](MatchController::State state, const Match& match) {
        if (OnlineMatchMode* m = self.get())
          m->OnMatchComplete(state == MatchController::State::Aborted, match.round() ? match.round()->winner() : -1);
      },
      this);
  // The countdown over the search's screen, until the first turn.
  if (UIWaitingScreen* waiting = parts_.waitingScreen.get())
    waiting->Show(Localizator::GetTextByTag(engine(), "MatchStarts"), config.startDelay, side_, kCountdownSteps);
}

void OnlineMatchMode::StartTurn(Player& player) {
  Line("turn_start", ",\"side\":" + std::to_string(player.id));
  // Only the first turn swaps the waiting screen, with its countdown, for the game screen.
  // playing_ keeps later turns from showing the game screen again, for instance over an open pause
  // menu.
  if (!playing_) {
    playing_ = true;
    if (UIWaitingScreen* waiting = parts_.waitingScreen.get(); waiting && waiting->show()) waiting->Close();
    if (UIGameScreen* game = parts_.gameScreen.get()) {
      game->UpdateLocalization();
      game->Show(true);
    }
  }
  const float limit = hub_ && hub_->gameSettings ? hub_->gameSettings->multiplayer.timeLimit : 0.0f;
  // The turn is the opponent's when its id differs from side_: on side 1, player 0 starting shows
  // the ring and the cue.
  OnlineMatchParts::ShowTurn(engine(), parts_.opponentPanel.get(), parts_.gameScreen.get(), player.id != side_, limit);
}

void OnlineMatchMode::FinishTurn(Checker&) {
  if (UIOpponentPanel* panel = parts_.opponentPanel.get()) panel->timerView.Hide();
}

void OnlineMatchMode::OnMatchComplete(bool aborted, int winner) {
  Line("match_end", std::string(",\"state\":") + (aborted ? "\"aborted\"" : "\"completed\"") +
                        ",\"winner\":" + std::to_string(winner) + ",\"side\":" + std::to_string(side_));
  if (UIOpponentPanel* panel = parts_.opponentPanel.get()) panel->Hide();
  if (UIWaitingScreen* waiting = parts_.waitingScreen.get(); waiting && waiting->show()) waiting->Close();
  if (UIGameScreen* game = parts_.gameScreen.get()) game->Close();
  // An aborted match can have a winner too. For side 0, winner 0 with an abort reads as the
  // opponent having left, while 1 or -1 reads as this device having lost the room.
  const bool won = winner == side_;
  if (SoundManager* sound = SoundManager::Find(engine()); sound && won) sound->PlaySound(SoundManager::Sound::Victory);
  // An aborted match says why: the opponent went away, or this device lost the room.
  const char* tag = aborted ? (won ? "PlayerLeft" : "Disconnected") : (won ? "Victory" : "Loss");
  // Leaves the room before the application quits. It is the result screen's callback, so the run
  // lasts until that screen calls it.
  auto leave = [this] {
    if (NetworkingController* n = networking_.get()) n->Quit();
    engine().application().Quit();
  };
  // With no result screen nothing else would call `leave`, so it is called directly and the run
  // still ends.
  if (UIResultScreen* result = parts_.resultScreen.get())
    result->Show(Localizator::GetTextByTag(engine(), tag), leave);
  else
    leave();
}

}  // namespace dd
