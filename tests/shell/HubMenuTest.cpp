// The hub's start and its menu handlers over the real menu screens, headless: which
// modes are initialised and in what order, what a missing mode's button looks like,
// the way back from a mode, the quit question, the settings' two rows and the prizes.
#include <gtest/gtest.h>

#include <climits>

#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "audio_text/SoundSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/services/LinkSocket.h"
#include "platform/services/LocalDeepLinks.h"
#include "platform/storage/MemoryPreferences.h"
#include "progression/Reward.h"
#include "services/DeepLinkManager.h"
#include "shell/GameController.h"
#include "shell/GameResources.h"
#include "shell/GameSettings.h"
#include "shell/InvitationTarget.h"
#include "shell/MenuMode.h"
#include "shell/RewardingMode.h"
#include "ui/UIAnimation.h"
#include "ui/UIConfirmScreen.h"
#include "ui/UICustomButton.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMenuBuilders.h"
#include "ui/UINavigationController.h"
#include "ui/UINotificationScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UISettingsScreen.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UITextButton.h"
#include "ui/UiTheme.h"

using namespace dd;

namespace {

// A mode that only remembers what the hub asked of it.
struct FakeMode : RewardingMode {
  // The log is held by reference, so all the fakes of a test write into one list and it shows the
  // order across modes.
  FakeMode(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
  void Init(GameController&) override { log.push_back(name); }
  // Keeps the callback instead of calling it, so the test decides when the mode is left. `shown`
  // counts the openings.
  void Show(std::function<void()> cb) override {
    shown++;
    callback = std::move(cb);
  }
  // What the hub asks before it opens anything; a test sets `playing` to act out a running match.
  bool inGame() const override { return playing; }
  std::string name;
  std::vector<std::string>& log;
  std::function<void()> callback;
  int shown = 0;
  bool playing = false;
};

// The menu screens as the scene builds them, made when this wakes (after the build).
struct MenuUi : Component {
  // Must be set before Awake() runs. The scene builder assigns it right after AddComponent(),
  // which is early enough because this wakes only after the build.
  GameController* hub = nullptr;
  void Awake() override {
    UiTheme theme = UiTheme::Default();
    BuildNavigation(engine(), transform());
    hub->mainMenuScreen = &BuildMainMenuScreen(engine(), transform(), theme);
    hub->settingsScreen = &BuildSettingsScreen(engine(), transform(), theme);
    hub->confirmDialog = &BuildConfirmScreen(engine(), transform(), theme);
    hub->notificationScreen = &BuildNotificationScreen(engine(), transform(), theme);
    hub->playerPanel = &BuildPlayerPanel(engine(), transform(), theme);
  }
};

// Stays playing until told otherwise: the menu's appear animation in the middle.
struct Held : UIAnimation {};

// Runs the hub over real screens, with fake modes and a canvas that draws nothing. SetUp()
// installs the services, then each test calls Start() itself, because what it wants in the scene
// has to be settled before the scene is built. After that, input and clicks take effect through
// engine frames or direct Invoke() calls.
class HubMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.startValues.money = 500;
    settings.startValues.boosters = {{0, 3}};
    engine.services().Provide<PreferencesStore>(&prefs);
    CanvasSystem::Install(engine, canvas);
    input = engine.services().Get<Input>();
    input->SetScreenSize(720, 1280);
    InstallSound(engine, *audio);
    // Auto-save is off, so pausing the application would not write to the store.
    GameResources::RegisterTemplate(engine, false);
    // The game's own table is loaded, because the tests compare real titles such as the Russian
    // ones.
    Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  }

  // `everyMode`: the modes still to come in the game as well.
  void Start(bool withModes = true, bool everyMode = false) {
    // The lambda runs when the scene loads, not here, so `alsoBuild` and the settings must be in
    // place before Start() is called. The frames at the end let the hub wake, start and show its
    // menu.
    engine.scenes().AddScene("Game", [this, withModes, everyMode](Engine& e) {
      hub = &e.CreateGameObject("GameController").AddComponent<GameController>();
      hub->gameSettings = &settings;
      hub->version = "1";
      // A controller left null is how the hub sees a mode the game does not have; its button is
      // then disabled.
      if (withModes) {
        hub->customGameController = &custom;
        hub->challengesController = &challenges;
        hub->profileController = &profile;
      }
      if (everyMode) {
        hub->dailyRewardController = &daily;
        hub->multiplayerController = &multiplayer;
        hub->tutorialController = &tutorial;
      }
      e.CreateGameObject("UI").AddComponent<MenuUi>().hub = hub;
      // Comes last, when the hub already has its modes but has not started, so additions such as a
      // link manager are there when it does.
      if (alsoBuild) alsoBuild(e, *hub);
    });
    engine.scenes().LoadSceneAsync(0);
    Frames(3);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 30);
  }
  // Presses the middle of the component, found from two opposite corners: (100, 200) and (300,
  // 260) give (200, 230). The press travels through the input and the canvas, so a disabled button
  // ignores it, unlike onClick.Invoke(), which calls the handlers directly.
  void Tap(const Component& c) {
    auto corners = RectTransform::Ensure(c.gameObject()).GetWorldCorners();
    Vector2 p{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    input->Push(InputEvent::Down(0, p));
    input->Push(InputEvent::Up(0, p));
    Frames(2);
  }
  void BackKey() {
    input->Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
    input->Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
    Frames(2);
  }
  // The screen the navigation has active at the moment, or null when the main menu is not under a
  // navigation controller.
  UIController* Top() {
    auto* nav = dynamic_cast<UINavigationController*>(hub->mainMenuScreen->rootControler.get());
    return nav ? nav->activeController() : nullptr;
  }
  bool ProfileButtonShown() { return hub->playerPanel->profileButton->show(); }

  // More of the scene, built with the hub before it starts.
  std::function<void(Engine&, GameController&)> alsoBuild;
  GameSettings settings;
  MemoryPreferences prefs;
  NullCanvasBackend canvas;
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  // Declared below the store, the canvas and the audio device that SetUp() hands it. Members are
  // destroyed from the last to the first, so the engine is gone before the things it uses.
  Engine engine{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
  Input* input = nullptr;
  GameController* hub = nullptr;
  // Has to stand above the fakes, since their initialisers bind a reference to it.
  std::vector<std::string> inits;
  FakeMode custom{"custom", inits}, challenges{"challenges", inits}, profile{"profile", inits};
  FakeMode daily{"daily", inits}, multiplayer{"multiplayer", inits}, tutorial{"tutorial", inits};
};

}  // namespace

TEST_F(HubMenu, StartInitialisesTheModesInOrderAndShowsTheMenuWithMissingModesDisabled) {
  Start();
  // Modes the hub was not given are skipped, and the rest keep their order.
  EXPECT_EQ(inits, (std::vector<std::string>{"custom", "challenges", "profile"}));
  UIMainMenuScreen& menu = *hub->mainMenuScreen;
  EXPECT_EQ(Top(), &menu);
  EXPECT_TRUE(menu.show());
  EXPECT_FALSE(menu.challengesButton->disable());
  EXPECT_FALSE(menu.customGameButton->disable());
  EXPECT_TRUE(menu.multiplayerButton->disable());
  EXPECT_TRUE(menu.dailyRewardButton->disable());
  EXPECT_FALSE(menu.settingsButton->disable());
  EXPECT_FALSE(hub->playerPanel->profileButton->disable());

  UIPlayerPanel& panel = *hub->playerPanel;
  EXPECT_TRUE(panel.show());
  EXPECT_TRUE(ProfileButtonShown());
  EXPECT_EQ(panel.starsPanel.label->text(), "0");
  // Money and boosters come from the start values in SetUp(), as the store is empty and this is a
  // first run.
  EXPECT_EQ(panel.moneyPanel.label->text(), "500");
  EXPECT_EQ(panel.boosterPanel.label->text(), "3");
  EXPECT_EQ(panel.rankView.text->text(), "0");

  // A disabled button's press reaches nobody.
  Tap(*menu.multiplayerButton);
  EXPECT_EQ(Top(), &menu);
  EXPECT_TRUE(ProfileButtonShown());
}

TEST_F(HubMenu, AModeOpensWithoutTheProfileButtonAndItsCallbackBringsTheMenuBack) {
  Start();
  struct Case {
    const char* what;
    std::function<void()> press;
    FakeMode* mode;
  };
  const Case cases[] = {
      {"challenges", [&] { Tap(*hub->mainMenuScreen->challengesButton); }, &challenges},
      {"custom game", [&] { Tap(*hub->mainMenuScreen->customGameButton); }, &custom},
      {"profile", [&] { Tap(*hub->playerPanel->profileButton); }, &profile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mode shows its own screen over the menu, as the real ones do.
    c.press();
    ASSERT_EQ(c.mode->shown, 1);
    EXPECT_FALSE(ProfileButtonShown());
    // The dialog plays the part of the mode's own screen. The callback has to take it away again
    // and not merely show the menu beneath it.
    hub->confirmDialog->Show("", "", [](bool) {});
    // Checked with ASSERT because calling an empty std::function would throw.
    ASSERT_TRUE(c.mode->callback);
    c.mode->callback();
    Frames(1);
    EXPECT_EQ(Top(), hub->mainMenuScreen.get());
    EXPECT_TRUE(ProfileButtonShown());
    EXPECT_FALSE(hub->confirmDialog->show());
    c.mode->shown = 0;
  }
}

TEST_F(HubMenu, NothingOpensWhileAModesMatchRuns) {
  Start();
  custom.playing = true;
  // Invoke() goes past the button's state and the hit test, so what refuses here is the hub's own
  // check for a running match.
  hub->mainMenuScreen->challengesButton->button->onClick.Invoke();
  hub->playerPanel->onProfileClicked.Invoke();
  EXPECT_EQ(challenges.shown + profile.shown, 0);
  EXPECT_TRUE(hub->AnyModeInGame());
  custom.playing = false;
  hub->mainMenuScreen->challengesButton->button->onClick.Invoke();
  EXPECT_EQ(challenges.shown, 1);
}

TEST_F(HubMenu, WhicheverModeIsBusyEveryOtherEntryIsRefused) {
  Start(true, true);
  // The tutorial has no entry of its own (the challenges offer it), but keeps the others out.
  FakeMode* modes[] = {&custom, &challenges, &daily, &multiplayer, &profile, &tutorial};
  UIMainMenuScreen& menu = *hub->mainMenuScreen;
  const std::function<void()> presses[] = {
      [&] { menu.customGameButton->button->onClick.Invoke(); },
      [&] { menu.challengesButton->button->onClick.Invoke(); },
      [&] { menu.dailyRewardButton->button->onClick.Invoke(); },
      [&] { menu.multiplayerButton->button->onClick.Invoke(); },
      [&] { hub->playerPanel->onProfileClicked.Invoke(); },
  };
  for (FakeMode* busy : modes) {
    SCOPED_TRACE(busy->name);
    busy->playing = true;
    EXPECT_TRUE(hub->AnyModeInGame());
    for (const auto& press : presses) press();
    // Covers the busy mode too: its own entry must not open it a second time.
    for (FakeMode* m : modes) EXPECT_EQ(m->shown, 0) << m->name;
    busy->playing = false;
  }
  EXPECT_FALSE(hub->AnyModeInGame());
  // Idle again: each entry opens its own mode.
  for (size_t i = 0; i < std::size(presses); ++i) {
    presses[i]();
    EXPECT_EQ(modes[i]->shown, 1) << modes[i]->name;
  }
}

TEST_F(HubMenu, TheBackKeyAsksToQuitOnlyOnceTheMenuHasAppeared) {
  Start(false);
  UIMainMenuScreen& menu = *hub->mainMenuScreen;
  auto& held = menu.gameObject().AddComponent<Held>();
  // The menu has already appeared without an animation, so the test attaches one and plays it by
  // hand to put the menu back in the middle of appearing.
  menu.appearAnimation = &held;
  held.Play();
  BackKey();
  EXPECT_FALSE(hub->confirmDialog->show());
  held.Complete();
  BackKey();
  ASSERT_TRUE(hub->confirmDialog->show());
  EXPECT_EQ(hub->confirmDialog->content->text(), Localizator::GetTextByTag(engine, "QuitDialog"));

  // Refused: only the menu comes back; the profile button is left as it was.
  hub->playerPanel->HideProfileButton();
  Tap(*hub->confirmDialog->cancelButton);
  EXPECT_EQ(Top(), &menu);
  EXPECT_FALSE(ProfileButtonShown());
  EXPECT_FALSE(engine.quitRequested());

  EXPECT_TRUE(held.isPlaying());  // the menu appeared again
  // The animation started anew when the menu returned; until it completes, the back key would be
  // ignored again.
  held.Complete();
  BackKey();
  ASSERT_TRUE(hub->confirmDialog->show());
  Tap(*hub->confirmDialog->confirmButton);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(HubMenu, TheSoundRowSetsEffectsAndMusicAndTheLanguageRowRetitlesTheScreensFirst) {
  Start(false);
  EXPECT_TRUE(hub->playerPanel->profileButton->disable());  // no profile in this game
  Tap(*hub->mainMenuScreen->settingsButton);
  UISettingsScreen& screen = *hub->settingsScreen;
  ASSERT_EQ(Top(), &screen);
  EXPECT_FALSE(ProfileButtonShown());
  SoundManager& sound = *hub->soundManager();
  // Starts on the stored choice: both on.
  EXPECT_TRUE(screen.soundsPanel->buttons[2]->disable());
  struct Case {
    int tab;
    bool effects, music;
  };
  // Each tab differs from the one chosen just before it (2, then 1, 0, 2, 1), because the selected
  // tab is disabled and would not take the tap.
  for (Case c : {Case{1, true, false}, Case{0, false, false}, Case{2, true, true}, Case{1, true, false}}) {
    SCOPED_TRACE(c.tab);
    Tap(*screen.soundsPanel->buttons[size_t(c.tab)]);
    EXPECT_EQ(sound.sound(), c.effects);
    EXPECT_EQ(sound.music(), c.music);
  }

  // Whoever hears of the new language finds both screens already in it.
  std::vector<std::string> seen;
  // Copies the titles while the event is being raised. Reading them after the tap would pass even
  // if the screens were translated later than the listeners were told.
  hub->onLocalizationUpdated.Subscribe([&] {
    seen = {hub->settingsScreen->header.label->text(), hub->mainMenuScreen->header.label->text()};
  });
  Tap(*screen.languagesPanel->buttons[1]);
  EXPECT_EQ(hub->localizator()->language(), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Настройки", "Главное меню"}));
  EXPECT_EQ(screen.soundsPanel->header->text(), "Звук");
  // The language tabs keep naming themselves.
  EXPECT_EQ(static_cast<UITextButton&>(*screen.languagesPanel->buttons[0]).label->text(), "English");
  EXPECT_EQ(static_cast<UITextButton&>(*screen.languagesPanel->buttons[2]).label->text(), "日本語");

  Tap(*screen.backButton);
  EXPECT_EQ(Top(), hub->mainMenuScreen.get());
  EXPECT_TRUE(ProfileButtonShown());
}

TEST_F(HubMenu, TheDailyRewardsPrizesArePaidThroughTheHubAndEachPaymentIsTold) {
  Start(true, true);
  // The tutorial was given to the hub as well, yet it is not among the modes initialised here.
  EXPECT_EQ(inits, (std::vector<std::string>{"custom", "challenges", "daily", "multiplayer", "profile"}));
  EXPECT_FALSE(hub->mainMenuScreen->dailyRewardButton->disable());
  std::vector<Reward> told;
  hub->onRewardApplied.Subscribe([&](const Reward& r) { told.push_back(r); });
  const std::vector<Reward> prizes = {{Reward::Type::Money, 50}, {Reward::Type::Booster, 2}, {Reward::Type::Star, 1}};
  // The prize is raised by the mode and not handed to the hub, so this also proves the hub listens
  // to it. Money goes from 500 to 550, boosters from 3 to 5, and the star counts as one point.
  for (const Reward& prize : prizes) daily.onRewardReceived.Invoke(prize);
  EXPECT_EQ(told, prizes);
  EXPECT_EQ(hub->data().player.money, 550);
  EXPECT_EQ(hub->data().player.GetBooster(0)->count, 5);
  EXPECT_EQ(hub->GetPoints(), 1);
  EXPECT_EQ(hub->playerPanel->moneyPanel.label->text(), "550");
}

TEST_F(HubMenu, PrizesAddUpWithoutWrappingAndMakeTheMissingBoosterEntry) {
  Start(false);
  GameData::Player& player = hub->data().player;
  // Leaves a player without any booster entry, so the first booster prize has to create one.
  player.boosters.clear();
  struct Case {
    Reward reward;
    int32_t stars, money, boosters;
    const char* shown;  // the counter that changed
  };
  // The rows build on each other: each holds the totals after its prize and all those before it.
  // The last adds INT32_MAX to 750, which must stop at INT32_MAX instead of turning negative,
  // while the label stops at 999K.
  const Case cases[] = {
      {{Reward::Type::Star, 4}, 4, 500, 0, "4"},
      {{Reward::Type::Money, 250}, 4, 750, 0, "750"},
      {{Reward::Type::Booster, 2}, 4, 750, 2, "2"},
      {{Reward::Type::Booster, 1}, 4, 750, 3, "3"},
      {{Reward::Type::Money, INT32_MAX}, 4, INT32_MAX, 3, "999K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    hub->ApplyReward(c.reward);
    EXPECT_EQ(player.stars, c.stars);
    EXPECT_EQ(player.money, c.money);
    const auto* booster = player.GetBooster(0);
    // Null until the first booster prize, which counts as zero here.
    EXPECT_EQ(booster ? booster->count : 0, c.boosters);
    const UIPlayerPanel& panel = *hub->playerPanel;
    const UIPlayerPanel::UIInfoPanel& counter = c.reward.type == Reward::Type::Star    ? panel.starsPanel
                                                : c.reward.type == Reward::Type::Money ? panel.moneyPanel
                                                                                       : panel.boosterPanel;
    EXPECT_EQ(counter.label->text(), c.shown);
  }
  // The second booster prize went into the entry the first one made.
  EXPECT_EQ(player.boosters.size(), 1u);
}

// A friend's link the game was opened with: the checked room goes to the flow that
// takes invitations and the main menu stays away; when the flow does not take it, the
// menu shows.
struct InvitationTaker : InvitationTarget {
  bool takes = true;
  std::vector<std::string> rooms;
  // Records the room whether or not it takes it, so a test can tell a refusal from never having
  // been asked.
  bool JoinInvitedRoom(const std::string& invitation) override {
    rooms.push_back(invitation);
    return takes;
  }
};

// The game opened with a link: the link manager beside the hub, `target` taking rooms.
std::function<void(Engine&, GameController&)> OpenedWithLink(Engine& engine, InvitationTaker& target) {
  // Installed at once, so the link is already waiting when the scene is built. The returned
  // builder belongs in `alsoBuild` before Start() and keeps `target` by reference.
  LocalDeepLinks::Install(engine, "discduel://join?eu=Room7", nullptr);
  return [&target](Engine& scene, GameController& hub) {
    auto& links = scene.CreateGameObject("Links").AddComponent<DeepLinkManager>();
    // Lists the region the link names, `eu`; the target then receives `eu=Room7`.
    links.knownRegions = {"eu"};
    hub.deepLinkManager = &links;
    hub.invitationTarget = &target;
  };
}

TEST_F(HubMenu, ALaunchLinksRoomGoesToTheInvitationTargetInsteadOfTheMainMenu) {
  InvitationTaker target;
  alsoBuild = OpenedWithLink(engine, target);
  Start();
  EXPECT_EQ(target.rooms, (std::vector<std::string>{"eu=Room7"}));
  EXPECT_FALSE(hub->mainMenuScreen->show());
}

TEST_F(HubMenu, ALaunchLinkTheFlowDoesNotTakeLeavesTheMainMenu) {
  InvitationTaker target;
  // Set before Start(), because the room is offered while the hub starts.
  target.takes = false;
  alsoBuild = OpenedWithLink(engine, target);
  Start();
  // The flow was asked exactly once, and its refusal is what brings the menu up.
  EXPECT_EQ(target.rooms.size(), 1u);
  EXPECT_TRUE(hub->mainMenuScreen->show());
}
