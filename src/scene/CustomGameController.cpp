/*
 * Lets the player set up a free match, runs it and returns to the menu. The choices live in the
 * hub's game data as indices: the sides into the sample controllers, the rounds into the settings'
 * list. Awake makes the samples and the screen, and Init then repairs the stored indices against
 * them, so it has to come after Awake and before a match. StartMatch copies a sample for each side
 * and starts the driver, whose callback leads through OnMatchComplete to FinishGame. Callbacks
 * hold a Ref to this controller and test it before use, and inGame_ spans the time from a
 * successful start to FinishGame.
 */
#include "scene/CustomGameController.h"

#include "audio_text/Localizator.h"
#include "match/BotController.h"
#include "match/BotDesign.h"
#include "match/ManualController.h"
#include "match/Match.h"
#include "match/MatchScoreboard.h"
#include "match/Player.h"
#include "match/PlayerController.h"
#include "match/SingleMatchController.h"
#include "platform/engine/Engine.h"
#include "scene/TableRig.h"
#include "services/AdsController.h"
#include "shell/AssetPaths.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "table/DynamicCamera.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"
#include "ui/UICustomButton.h"
#include "ui/UICustomGameBuilder.h"
#include "ui/UICustomGameScreen.h"
#include "ui/UIGameScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIResultScreen.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UiTheme.h"

namespace dd {

namespace {
constexpr const char* kBotTemplate = "CustomGameBot";
}  // namespace

CustomGameController& CustomGameController::Build(Engine& engine, GameController& hub, const TableRig& table,
                                                  Transform& uiRoot, const CustomGameDesign& design) {
  // Made when it wakes, outside the scene's build: the UI builders rely on each
  // component waking as it is added.
  auto& mode = engine.CreateGameObject("CustomGameController").AddComponent<CustomGameController>();
  mode.hub = &hub;
  mode.menuAnimation = table.menuAnimation;
  mode.design = design;
  mode.playgroundScheme = design.scheme;
  mode.parts.router = table.router;
  mode.parts.skinColors = table.skinColors;
  mode.parts.uiRoot = &uiRoot;
  return mode;
}

void CustomGameController::Awake() {
  parts.Build(engine(), gameObject(), "Human");
  // The samples must exist before Init, because RepairChoices measures the stored sides against
  // their number.
  MakeSideKinds();
  int rounds = hub && hub->gameSettings ? int(hub->gameSettings->customGame.rounds.size()) : 0;
  Transform& root = parts.uiRoot ? *parts.uiRoot : transform();
  customGameScreen = &BuildCustomGameScreen(engine(), root, UiTheme::Default(), Match::sides, rounds);
}

void CustomGameController::MakeSideKinds() {
  // The samples sit under an inactive holder: they never wake, so they never play.
  GameObject& holder = engine().CreateGameObject("SideKinds", &transform());
  holder.SetActive(false);
  BotDesign bot = BotDesign::ParseFile(AssetPath("bot.json"), engine().log());
  // The design is captured by value because the template outlives this function; every bot made
  // from it gets the same design applied.
  engine().templates().Register({kBotTemplate, [bot](GameObject& go) { bot.Apply(go.AddComponent<BotController>()); }});
  for (const CustomGameDesign::Side& side : design.sides) {
    const char* name = side.kind == CustomGameDesign::Kind::Human ? ManualController::TEMPLATE_NAME : kBotTemplate;
    GameObject* sample = engine().InstantiateAsChild(name, holder.transform());
    PlayerController* controller = sample ? sample->GetComponent<PlayerController>() : nullptr;
    // A kind that cannot be made is skipped, not stored as null, so a kind's index may differ from
    // its place in design.sides. If the second of three fails, the third becomes kind 1.
    if (!controller) continue;
    controller->title = side.title;
    controllers.push_back(controller);
  }
}

void CustomGameController::Start() {
  parts.Wire(*this);
  UICustomGameScreen* screen = customGameScreen.get();
  if (!screen) return;
  Ref<CustomGameController> self(this);
  // Back is ignored during a match; callback_ is then kept for FinishGame to call.
  screen->onBackClicked.Subscribe([self] {
    if (auto* mode = self.get(); mode && mode->callback_ && !mode->inGame_) mode->callback_();
  });
  screen->onPlayClicked.Subscribe([self] {
    if (auto* mode = self.get()) mode->StartMatch();
  });
  screen->onPlayerButtonClicked.Subscribe([self](int side) {
    if (auto* mode = self.get()) mode->ChangePlayer(side);
  });
}

void CustomGameController::Update() { parts.FollowScreenSize(engine()); }

void CustomGameController::Init(GameController& hubController) {
  hub = &hubController;
  // Repaired before the tabs are set up, since the stored rounds choice is their initial
  // selection.
  RepairChoices();
  if (UICustomGameScreen* screen = customGameScreen.get())
    if (UITabButtonsPanel* tabs = screen->roundsPanel.get()) {
      Ref<CustomGameController> self(this);
      // Pressing a tab writes its index straight into the game data, where StartMatch reads it.
      tabs->Init(hub->data().customGame.rounds,
                 [self](int index) {
                   if (auto* mode = self.get(); mode && mode->hub) mode->hub->data().customGame.rounds = index;
                 },
                 {});
    }
  Ref<CustomGameController> self(this);
  // Labels set from code are made again here on a language change; the screen and the shared parts
  // refresh their own texts.
  hub->onLocalizationUpdated.Subscribe([self] {
    CustomGameController* mode = self.get();
    if (!mode) return;
    mode->UpdateTexts();
    if (UICustomGameScreen* screen = mode->customGameScreen.get()) screen->UpdateLocalization();
    mode->parts.UpdateLocalization();
  });
  UpdateTexts();
}

void CustomGameController::RepairChoices() {
  if (!hub) return;
  GameData::CustomGame& stored = hub->data().customGame;
  const GameData::CustomGame defaults;
  const int kinds = int(controllers.size());
  for (size_t i = 0; i < stored.players.size(); ++i) {
    int value = stored.players[i];
    if (value >= 0 && value < kinds) continue;
    // The default is itself checked against the list: a default of 1 with only one kind on offer
    // becomes 0.
    int fallback = defaults.players[i] < kinds ? defaults.players[i] : 0;
    engine().log().Warning("Stored custom game side " + std::to_string(i) + " is kind " + std::to_string(value) +
                           ", which is not offered (" + std::to_string(kinds) + " kinds); using " +
                           std::to_string(fallback));
    stored.players[i] = fallback;
  }
  // Stored by an older list, both sides may now name a kind that plays one side only.
  if (kinds > 0 && stored.players[0] == stored.players[1] && controllers[size_t(stored.players[1])] &&
      controllers[size_t(stored.players[1])]->unique()) {
    // Side 0 keeps its kind and side 1 gives way. This runs after the range repair above, so both
    // indices already name entries of controllers.
    int fallback = GetNotUniqueController();
    engine().log().Warning("Stored custom game sides both have kind " + std::to_string(stored.players[1]) +
                           ", which plays one side only; side 1 is kind " + std::to_string(fallback));
    stored.players[1] = fallback;
  }
  // Without settings the count is 0, so whatever was stored becomes 0 with a warning.
  const int counts = hub->gameSettings ? int(hub->gameSettings->customGame.rounds.size()) : 0;
  if (stored.rounds < 0 || stored.rounds >= counts) {
    engine().log().Warning("Stored custom game rounds choice " + std::to_string(stored.rounds) + " is not offered (" +
                           std::to_string(counts) + " choices); using 0");
    stored.rounds = 0;
  }
}

std::vector<std::string> CustomGameController::ArrayToStrings(const std::vector<int32_t>& numbers) const {
  std::vector<std::string> texts;
  for (int32_t n : numbers) texts.push_back(Localizator::GetTextByTag(engine(), std::to_string(n)));
  return texts;
}

std::vector<std::string> CustomGameController::LocalizeArray(const std::vector<std::string>& tags) const {
  std::vector<std::string> texts;
  for (const std::string& tag : tags) texts.push_back(Localizator::GetTextByTag(engine(), tag));
  return texts;
}

// Rebuilds the round tabs and side buttons from the settings and the stored choices, so it must be
// called after a side's kind changes, as ChangePlayer does.
void CustomGameController::UpdateTexts() {
  UICustomGameScreen* screen = customGameScreen.get();
  if (!screen || !hub) return;
  if (UITabButtonsPanel* tabs = screen->roundsPanel.get(); tabs && hub->gameSettings)
    tabs->SetTitles(ArrayToStrings(hub->gameSettings->customGame.rounds));
  const auto& players = hub->data().customGame.players;
  for (size_t i = 0; i < players.size() && i < screen->playerButtons.size(); ++i) {
    UICustomButton* button = screen->playerButtons[i].get();
    int kind = players[i];
    // A button whose kind has no sample keeps its previous label.
    if (button && kind >= 0 && size_t(kind) < controllers.size() && controllers[size_t(kind)])
      button->SetParams(Localizator::GetTextByTag(engine(), controllers[size_t(kind)]->title));
  }
}

int CustomGameController::GetNotUniqueController() const {
  for (size_t i = 0; i < controllers.size(); ++i)
    if (controllers[i] && !controllers[i]->unique()) return int(i);
  return 0;
}

void CustomGameController::ChangePlayer(int side) {
  // Rejecting an empty list here also keeps the modulo below from dividing by zero.
  if (!hub || controllers.empty() || side < 0 || side >= Match::sides) return;
  auto& players = hub->data().customGame.players;
  const int kinds = int(controllers.size());
  // Wraps past the last kind: with three kinds, 2 becomes (2 + 1) % 3 = 0.
  players[size_t(side)] = (players[size_t(side)] + 1) % kinds;
  const int other = (side + 1) % Match::sides;
  auto unique = [&](int kind) { return controllers[size_t(kind)] && controllers[size_t(kind)]->unique(); };
  // The pressed side keeps its new kind and the other one yields. With two kinds of which only
  // kind 0 is unique, and sides 0 and 1, pressing side 1 gives (1 + 1) % 2 = 0; both would be 0,
  // so side 0 moves to kind 1 and the sides have swapped.
  if (unique(players[size_t(side)]) && unique(players[size_t(other)]))
    players[size_t(other)] = GetNotUniqueController();
  UpdateTexts();
}

void CustomGameController::Show(std::function<void()> callback) {
  // Kept until the mode is left: Back calls it directly, and FinishGame calls it after a match.
  callback_ = std::move(callback);
  if (UICustomGameScreen* screen = customGameScreen.get()) screen->Show();
}

// Destroys the side objects before dropping the references to them. It also serves a half-built
// start, where only side 0 exists.
void CustomGameController::ClearSides() {
  for (const Ref<PlayerController>& side : sides_)
    if (side) engine().Destroy(side->gameObject());
  sides_.clear();
  players_.clear();
}

void CustomGameController::StartMatch() {
  // A second press on Play during a match must not replace the sides in use.
  if (inGame_) return;
  if (!parts.driver || !hub || !hub->gameSettings || !hub->playground || controllers.empty()) {
    engine().log().Error("Custom game: the table, the driver, the settings or the side kinds are missing");
    return;
  }
  const GameSettings& settings = *hub->gameSettings;
  const GameData::CustomGame& stored = hub->data().customGame;
  // Removes sides left from before, as the new ones are appended to sides_.
  ClearSides();
  // Nobody shows off a bought skin here, but two people at one table must tell their
  // discs apart: the first two skins of the list, the same for everyone.
  players_ = {std::make_shared<Player>(0, 0), std::make_shared<Player>(1, 1)};
  for (int side = 0; side < Match::sides; ++side) {
    // The index is not range-checked here: it relies on RepairChoices in Init and on the wrap in
    // ChangePlayer.
    const PlayerController* kind = controllers[size_t(stored.players[size_t(side)])].get();
    // The copy goes under this object, not under the samples' inactive holder, where it would
    // never wake.
    PlayerController* controller = kind ? kind->Instantiate(transform()) : nullptr;
    if (!controller) {
      engine().log().Error("Custom game: side " + std::to_string(side) + " has no controller");
      // Gives back a side already made. inGame_ is still false and the menu is untouched, so Play
      // can be pressed again.
      ClearSides();
      return;
    }
    controller->Init(players_[size_t(side)]);
    sides_.push_back(controller);
  }
  // Set only once both sides exist; from here on, FinishGame is what clears it.
  inGame_ = true;
  // The table is the match's now: the panel over it would cover the score.
  if (UIPlayerPanel* panel = hub->playerPanel.get()) panel->Hide();
  if (menuAnimation) menuAnimation->Stop();
  if (DynamicCamera* camera = DynamicCamera::Find(engine())) {
    camera->SetRotation(hub->playground->GetDefaultRotation(0));
    camera->ResetArea();
  }
  hub->playground->InitScheme(playgroundScheme);
  parts.ShowSideColors(players_[0]->skin, players_[1]->skin);

  MatchController::Config config;
  config.force = settings.force;
  // Every round is laid out on this layout, not only the first.
  config.type = playgroundScheme;
  config.checkers = settings.customGame.checkers;
  // The stored value is a position in the settings' list, not a number of rounds: with choices 1,
  // 3 and 5, a stored 1 means 3.
  config.rounds = settings.customGame.rounds[size_t(stored.rounds)];
  config.timeLimit = 0;  // no turn timer: two people at one screen take their time
  config.startDelay = 0;
  if (parts.gameScreen) parts.gameScreen->Show(false);
  // The scoreboard gets the same round count as the driver, and gets it before the driver starts
  // with it below.
  if (parts.scoreboard) parts.scoreboard->Begin(config.rounds);
  Ref<CustomGameController> self(this);
  parts.driver->Init(
      config, hub->playground,
      [self](MatchController::State state, const Match& match) {
        // The state travels as an int and is cast back in OnMatchComplete.
        if (auto* mode = self.get()) mode->OnMatchComplete(static_cast<int>(state), match);
      },
      players_, parts.scoreboard, -1, false);
}

// Called by the driver when the match ends, whether completed or left early. Each path ends in
// FinishGame, directly or after the result screen or advertisement calls back; until then inGame_
// stays true and the sides stay alive.
void CustomGameController::OnMatchComplete(int state, const Match& match) {
  if (parts.gameScreen) parts.gameScreen->Close();
  Ref<CustomGameController> self(this);
  // Between games a full-screen advertisement may come first; the menu follows it.
  auto finishAfterAdvert = [self] {
    CustomGameController* mode = self.get();
    if (!mode) return;
    AdsController* ads = mode->hub ? mode->hub->adsController : nullptr;
    // Without an ads controller nothing would call back, so the game is finished at once.
    if (!ads) return mode->FinishGame();
    ads->ShowFullScreenAdsWithRate([self] {
      if (auto* m = self.get()) m->FinishGame();
    });
  };
  UIResultScreen* result = parts.resultScreen;
  // A completed match with no result screen to show it on takes this path too, so the player still
  // gets back to the menu.
  if (static_cast<MatchController::State>(state) != MatchController::State::Completed || !result) {
    // A match left in its first round was hardly a game: no advertisement for it.
    if (match.rounds.size() < 2) return FinishGame();
    return finishAfterAdvert();
  }
  // The winner's number is part of the tag: winner 0 looks up "Player0Win".
  std::string text = Localizator::GetTextByTag(engine(), "Player" + std::to_string(match.GetWinner()) + "Win");
  // The result screen receives the continuation, so the advertisement and the return to the menu
  // wait for it.
  result->Show(text, finishAfterAdvert);
  if (parts.scoreboard) result->ShowScore(parts.scoreboard->MatchScoreText());
}

// Undoes what StartMatch set up: the sides, the table layout and the hidden player panel. The
// callback comes last, so the menu returns to a table that is already restored.
void CustomGameController::FinishGame() {
  inGame_ = false;
  ClearSides();
  // The screen is closed only if it is still showing, since matches left early arrive here without
  // it.
  if (UIResultScreen* result = parts.resultScreen; result && result->show()) result->Close();
  if (hub) {
    // The idle table's own layout again: this game's obstacles leave with it.
    hub->ShowDefaultPlayground();
    if (UIPlayerPanel* panel = hub->playerPanel.get()) panel->Show(true, true, true, true);
  }
  // Moved out and cleared before the call: the callback may lead to Show again, which stores a new
  // one, and clearing afterwards would wipe that out.
  auto cb = std::move(callback_);
  callback_ = nullptr;
  if (cb) cb();
}

}  // namespace dd
