// The profile on the real game scene, headless: opened from the player panel's avatar,
// the skins browsed round both ends, unlocked once with coins and chosen; presses that
// no longer match the data change nothing; the stored skin and avatar read at start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SceneSteps.h"
#include "audio_text/SoundSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ImageCodec.h"
#include "platform/storage/MemoryPreferences.h"
#include "progression/GameData.h"
#include "scene/GameScene.h"
#include "scene/ProfileController.h"
#include "scene/SkinPreview.h"
#include "shell/GameController.h"
#include "shell/GameResources.h"
#include "shell/GameSettings.h"
#include "table/SkinRenderer.h"
#include "ui/UICustomButton.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIProfileScreen.h"
#include "ui/UIUnlockDialog.h"

using namespace dd;
namespace fs = std::filesystem;

namespace {

// One game over its own data folder.
class ProfileGame {
 public:
  ProfileGame() {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    dir = fs::temp_directory_path() / ("discduel-profile-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
  }
  ~ProfileGame() {
    renderer.reset();
    fs::remove_all(dir);
  }

  // Brings the game up over `stored` (none: a first run).
  void Start(const GameData* stored = nullptr) {
    if (stored) prefs.SetString(GameResources::DATA_KEY, stored->Save());
    engine.services().Provide<DataFolder>(&folder);
    ASSERT_TRUE(test::StartHeadlessGame(engine, prefs, canvas, *audio, settings, renderer, input));
    hub = engine.FindObjectOfType<GameController>();
    profile = engine.FindObjectOfType<ProfileController>();
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(hub->profileController, profile);
  }

  UIMainMenuScreen* Menu() { return engine.FindObjectOfType<UIMainMenuScreen>(); }
  UIProfileScreen& Screen() { return *profile->profileScreen; }
  UIProfileScreen::UISkinView& Skins() { return Screen().skinView; }
  GameData::Player& Player() { return hub->data().player; }
  int SkinCount() const { return int(profile->skinManager.skins.size()); }

  bool StepUntil(const std::function<bool()>& done, float seconds) { return test::StepUntil(engine, done, seconds); }
  void Tap(const Component& c) { test::Tap(engine, *input, c); }
  void Open() {
    Tap(*hub->playerPanel->profileButton);
    ASSERT_TRUE(StepUntil([&] { return Screen().show() && !Screen().animating(); }, 3));
  }
  // Steps right to the skin at `index`.
  void BrowseTo(int index) {
    // Bounded: a dialog left over the screen takes the taps.
    for (int i = 0; i < SkinCount() && profile->selected() != index; ++i) Tap(*Skins().rightButton);
    ASSERT_EQ(profile->selected(), index);
  }
  std::string Label(const Ref<UICustomButton>& b) {
    for (Text* t : b->gameObject().GetComponentsInChildren<Text>()) return t->text();
    return {};
  }
  std::string MoneyShown() { return hub->playerPanel->moneyPanel.label->text(); }
  bool DialogShown() { return profile->unlockDialog && profile->unlockDialog->show(); }

  Log quiet{[](Log::Level, const std::string&) {}};
  fs::path dir;
  std::vector<std::string> logged;
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  NullCanvasBackend canvas;
  GameSettings settings;
  MemoryPreferences prefs;
  DataFolder folder{(fs::temp_directory_path() / ("discduel-profile-" + std::to_string(getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                        .string()};
  Engine engine{
      Engine::Options{.seed = 3, .logSink = [this](Log::Level, const std::string& l) { logged.push_back(l); }}};
  Input* input = nullptr;
  std::unique_ptr<Renderer> renderer;
  GameController* hub = nullptr;
  ProfileController* profile = nullptr;
};

class ProfileScene : public ::testing::Test, public ProfileGame {};

}  // namespace

TEST_F(ProfileScene, TheBrowserWrapsRoundAndEachSkinShowsItsState) {
  GameData stored;
  stored.version = "1";
  stored.player.money = 0;
  stored.player.skin = 2;
  stored.player.unlockedSkins = {2, 3};
  Start(&stored);
  Open();
  ASSERT_GE(SkinCount(), 5);
  EXPECT_FALSE(hub->playerPanel->profileButton->show()) << "the profile hides its own button";
  EXPECT_TRUE(hub->playerPanel->moneyPanel.visible());
  // Opened on the skin worn: the disabled "Selected".
  EXPECT_EQ(profile->selected(), 2);
  EXPECT_TRUE(Skins().selectButton->show());
  EXPECT_TRUE(Skins().selectButton->disable());
  EXPECT_EQ(Label(Skins().selectButton), "Selected");
  EXPECT_FALSE(Skins().price.visible());
  // A priced skin bought before: selectable, no price.
  Tap(*Skins().rightButton);
  EXPECT_EQ(profile->selected(), 3);
  EXPECT_FALSE(Skins().locked());
  EXPECT_FALSE(Skins().selectButton->disable());
  EXPECT_EQ(Label(Skins().selectButton), "Select");
  // A priced one still locked: the price and the unlock button.
  Tap(*Skins().rightButton);
  EXPECT_TRUE(Skins().locked());
  EXPECT_FALSE(Skins().selectButton->show());
  EXPECT_EQ(Skins().price.label->text(), std::to_string(profile->skinManager.skins[4].price));
  // Round both ends; the free first skin is selectable without buying it.
  BrowseTo(SkinCount() - 1);
  Tap(*Skins().rightButton);
  EXPECT_EQ(profile->selected(), 0);
  EXPECT_FALSE(Skins().locked());
  Tap(*Skins().leftButton);
  EXPECT_EQ(profile->selected(), SkinCount() - 1);
  // The preview wore each skin in turn: the last drawn is the one shown.
  SkinRenderer& preview = *profile->skinRenderer;
  EXPECT_EQ(preview.preview->material(), preview.materials[size_t(SkinCount() - 1)]);
  // The preview's stage is drawn only into the preview: the table camera leaves it out.
  for (Camera* camera : engine.FindObjectsOfType<Camera>())
    if (camera != preview.rendererCamera.get()) {
      EXPECT_EQ(camera->cullingMask & (1 << SkinPreview::LAYER), 0);
    }
  // The way back: the menu and the profile button again.
  Tap(*Screen().backButton);
  EXPECT_TRUE(StepUntil([&] { return Menu()->show() && !Screen().show(); }, 2));
  EXPECT_TRUE(hub->playerPanel->profileButton->show());
}

TEST_F(ProfileScene, UnlockingWithExactlyThePriceLeavesNoCoinsAndRepeatedPressesChangeNothing) {
  GameData stored;
  stored.version = "1";
  stored.player.money = 150;  // skin 1's price
  Start(&stored);
  ASSERT_EQ(profile->skinManager.skins[1].price, 150);
  Open();
  BrowseTo(1);
  // Two unlock presses reach the controller before the view changes (a stale press).
  Screen().onUnlockSkin.Invoke();
  Screen().onUnlockSkin.Invoke();
  EXPECT_EQ(Player().money, 0);
  EXPECT_EQ(Player().unlockedSkins, std::vector<int32_t>{1});
  EXPECT_EQ(MoneyShown(), "0");
  EXPECT_FALSE(Skins().locked());
  EXPECT_EQ(Player().skin, 0) << "a bought skin is not worn until chosen";
  EXPECT_FALSE(DialogShown());
  // Chosen: worn, and choosing it again changes nothing.
  Tap(*Skins().selectButton);
  EXPECT_EQ(Player().skin, 1);
  EXPECT_TRUE(Skins().selectButton->disable());
  // A locked skin's stale select press and a free skin's unlock press change nothing.
  BrowseTo(2);
  Screen().onSelectSkin.Invoke();
  EXPECT_EQ(Player().skin, 1);
  BrowseTo(0);
  Screen().onUnlockSkin.Invoke();
  EXPECT_EQ(Player().unlockedSkins, std::vector<int32_t>{1}) << "a free skin is never listed";
  EXPECT_EQ(Player().money, 0);
}

TEST_F(ProfileScene, CoinsShortOfThePriceExplainItAndChangeNothing) {
  GameData stored;
  stored.version = "1";
  stored.player.money = 149;
  Start(&stored);
  Open();
  BrowseTo(1);
  Tap(*Skins().unlockButton);
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(profile->unlockDialog->text->text(), "You need 150 coins to unlock this skin.");
  // A second press while it explains opens nothing more.
  Screen().onUnlockSkin.Invoke();
  Tap(*profile->unlockDialog->confirmButton);
  EXPECT_TRUE(StepUntil([&] { return !DialogShown(); }, 2));
  EXPECT_TRUE(Screen().show());
  EXPECT_EQ(Player().money, 149);
  EXPECT_TRUE(Player().unlockedSkins.empty());
  EXPECT_TRUE(Skins().locked());
}

TEST_F(ProfileScene, AStoredSkinOutsideTheListIsWornAsTheFirstWithOneLine) {
  for (int bad : {12, -1, 1000}) {
    SCOPED_TRACE(bad);
    GameData stored;
    stored.version = "1";
    stored.player.skin = bad;
    stored.player.money = 77;
    ProfileGame fresh;  // a game of its own per case
    fresh.Start(&stored);
    EXPECT_EQ(fresh.Player().skin, 0);
    EXPECT_EQ(fresh.Player().money, 77) << "the rest of the record is kept";
    int lines = 0;
    for (const std::string& l : fresh.logged)
      lines += l.find("Stored skin " + std::to_string(bad)) != std::string::npos;
    EXPECT_EQ(lines, 1);
    fresh.Open();
    EXPECT_EQ(fresh.profile->selected(), 0);
    EXPECT_TRUE(fresh.Skins().selectButton->disable());
  }
}

TEST_F(ProfileScene, ALinkedAccountsSavedPictureIsTheAvatarAndABrokenFileTheDefault) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool picture;
  };
  Texture photo(8, 8, std::vector<uint8_t>(8 * 8 * 4, 180));
  const Case cases[] = {
      {"a picture", ImageCodec::EncodeJpeg(photo), true},
      {"not a picture", {'n', 'o', 't', ' ', 'j', 'p', 'g'}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileGame fresh;
    ASSERT_TRUE(fresh.folder.Write(ProfileController::AVATAR, c.file));
    GameData stored;
    stored.version = "1";
    stored.player.linkedWith = ProfileController::GOOGLE;
    fresh.Start(&stored);
    UIPlayerPanel& panel = *fresh.hub->playerPanel;
    EXPECT_EQ(panel.avatar() != nullptr, c.picture);
    if (!c.picture) {
      EXPECT_EQ(panel.avatarView->sprite, panel.defaultAvatar);
    }
  }
}

TEST_F(ProfileScene, ANewAvatarReplacesTheFileWholeAndNoneShowsTheDefault) {
  Start();
  Texture photo(16, 16, std::vector<uint8_t>(16 * 16 * 4, 90));
  photo.readable = true;
  profile->UpdateAvatar(DataStorage::WholeTexture(std::make_shared<const Texture>(std::move(photo)), {0.5f, 0.5f}));
  ASSERT_TRUE(fs::exists(dir / ProfileController::AVATAR));
  std::ifstream in(dir / ProfileController::AVATAR, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], 0xFF);  // a JPEG
  EXPECT_EQ(bytes[1], 0xD8);
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "no temporary file left";
  EXPECT_NE(hub->playerPanel->avatar(), nullptr);
  profile->UpdateAvatar(std::nullopt);
  EXPECT_EQ(hub->playerPanel->avatar(), nullptr);
  EXPECT_TRUE(fs::exists(dir / ProfileController::AVATAR)) << "kept for the next log-in to replace";
}
