/*
 * Builds the menu screens into one set and lists named states that can be shown on it. Each
 * sample's function gets the set as its argument and drives the screens through the helpers here,
 * which use fixed numbers for the player panel and a small data provider for the challenge list. A
 * sample that puts a question or dialog on top first shows the screen beneath it.
 */
#include "ui/UIMenuSamples.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "ui/UIChallengeBuilders.h"
#include "ui/UIChallengesScreen.h"
#include "ui/UIConfirmScreen.h"
#include "ui/UICustomButton.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMenuBuilders.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UISettingsScreen.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UIUnlockDialog.h"

namespace dd {

// The question screen is the caller's and is only pointed to; the others are built here under the
// same root. The set holds plain pointers, so it must not be used after those screens are gone.
UIMenuScreenSet UIMenuScreenSet::Build(Engine& engine, Transform& uiRoot, const UiTheme& theme,
                                       UIConfirmScreen& question) {
  UIMenuScreenSet s;
  s.engine = &engine;
  s.mainMenu = &BuildMainMenuScreen(engine, uiRoot, theme);
  s.settings = &BuildSettingsScreen(engine, uiRoot, theme);
  s.playerPanel = &BuildPlayerPanel(engine, uiRoot, theme);
  s.question = &question;
  s.challenges = &BuildChallengesScreen(engine, uiRoot, theme, 12);
  s.unlockDialog = &BuildUnlockDialog(engine, uiRoot, theme);
  return s;
}

namespace {

std::string Tag(UIMenuScreenSet& s, const char* tag) { return Localizator::GetTextByTag(*s.engine, tag); }

// The menu as the hub shows it; `modes` says which of the mode buttons have their mode.
void Menu(UIMenuScreenSet& s, bool modes) {
  UIMainMenuScreen& menu = *s.mainMenu;
  // Set in both directions, so a sample shown after another on the same set does not inherit its
  // disabled buttons. The custom game and settings buttons are left as they are.
  for (auto* button : {&menu.challengesButton, &menu.multiplayerButton, &menu.dailyRewardButton})
    (*button)->SetDisable(!modes);
  s.playerPanel->Show(12, 1500, 3, 7);
  menu.Show();
}

void Settings(UIMenuScreenSet& s, int sound) {
  Localizator* localizator = Localizator::Find(*s.engine);
  s.settings->soundsPanel->Init(sound, {}, {});
  // Without a Localizator the first language tab is chosen.
  s.settings->languagesPanel->Init(localizator ? localizator->language() : 0, {}, {});
  s.playerPanel->Show(12, 1500, 3, 7);
  s.playerPanel->HideProfileButton();
  s.settings->Show([] {});
}

// Twenty challenges, opened by stars as the shipped list opens them; `results` are
// the stored best results of the first ones.
class SampleChallenges : public UIChallengesScreen::DataProvider {
 public:
  SampleChallenges(int stars, std::vector<float> results) : stars_(stars), results_(std::move(results)) {}
  void InitElement(int index, UIChallengesScreen::ChallangeView& view) override {
    // Stars needed per challenge, in rising order. There must be as many entries as
    // GetElementsCount reports, since the index is not checked here.
    static constexpr int kPoints[] = {0, 2, 4, 7, 10, 13, 16, 19, 23, 27, 31, 35, 40, 45, 50, 55, 60, 66, 72, 80};
    const std::string title = std::to_string(index + 1);
    // The threshold itself is enough: 11 stars open the first five challenges (0, 2, 4, 7, 10) and
    // the sixth stays closed at 13. An open challenge without a stored result shows 0.
    if (stars_ >= kPoints[index])
      view.SetOpen(title, size_t(index) < results_.size() ? results_[size_t(index)] : 0.0f);
    else
      view.SetClosed(title, kPoints[index]);
    view.SetVisible(true);
  }
  int GetElementsCount() const override { return 20; }

 private:
  int stars_;
  std::vector<float> results_;
};

// A square photo stand-in: a warm gradient with a light disc where a face would be.
SpritePtr SamplePhoto() {
  constexpr int kSide = 96;
  Texture photo(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // The disc's centre is at x 48, y 38, a little above the middle of the 96-pixel side, and
      // its radius is 22.
      const float dx = float(x - kSide / 2), dy = float(y - kSide * 2 / 5);
      const bool face = dx * dx + dy * dy < 22.0f * 22.0f;
      // With x and y at most 95, the channels stay within a byte: red falls from 200 to 105, green
      // rises from 90 to 137 and blue from 60 to 155.
      photo.SetPixel(x, y,
                     face ? Texture::Pixel{240, 200, 170, 255}
                          : Texture::Pixel{uint8_t(200 - y), uint8_t(90 + y / 2), uint8_t(60 + x), 255});
    }
  return Sprite::Create(std::make_shared<const Texture>(std::move(photo)));
}

void Challenges(UIMenuScreenSet& s, int stars, std::vector<float> results, int focus) {
  auto data = std::make_shared<SampleChallenges>(stars, std::move(results));
  // Show gets the provider by reference, and the local pointer ends with this function, so the set
  // keeps it for as long as the screen may ask for elements.
  s.challengeData = data;
  // The panel gets the same star count as the provider, so the number shown agrees with the
  // challenges that are open.
  s.playerPanel->Show(stars, 1500, 3, 7);
  s.playerPanel->HideProfileButton();
  s.challenges->Show(*data, focus);
}

}  // namespace

// The functions capture nothing, so the list can be made before any set is built, and one list can
// serve several sets.
std::vector<UIMenuScreenSample> UIMenuScreenSamples() {
  return {
      {"main-menu", "modes-to-come", [](UIMenuScreenSet& s) { Menu(s, false); }},
      {"main-menu", "every-mode", [](UIMenuScreenSet& s) { Menu(s, true); }},
      {"main-menu", "quit-question",
       [](UIMenuScreenSet& s) {
         Menu(s, false);
         s.question->Show(Tag(s, "Quit"), Tag(s, "QuitDialog"), [](bool) {});
       }},
      {"settings", "sound-all", [](UIMenuScreenSet& s) { Settings(s, 2); }},
      {"settings", "sound-effects", [](UIMenuScreenSet& s) { Settings(s, 1); }},
      {"settings", "sound-off", [](UIMenuScreenSet& s) { Settings(s, 0); }},
      {"player-panel", "stars-and-boosters",
       [](UIMenuScreenSet& s) {
         s.playerPanel->Show(240, 1500, 12, 7);
         s.playerPanel->Show(true, false, true, false);
       }},
      {"challenges", "first-run", [](UIMenuScreenSet& s) { Challenges(s, 0, {}, 0); }},
      {"challenges", "some-played",
       [](UIMenuScreenSet& s) {
         // Five results for the five challenges that 11 stars open, with the focus on the last of
         // them, index 4.
         Challenges(s, 11, {1.0f, 0.75f, 0.5f, 0.25f, 0.5f}, 4);
       }},
      {"challenges", "last-page",
       [](UIMenuScreenSet& s) {
         // 80 stars meet the highest threshold, so all twenty are open. Only the first twelve have
         // results, and the focus is on the last index.
         Challenges(s, 80, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 19);
       }},
      {"challenges", "locked",
       [](UIMenuScreenSet& s) {
         // Two stars open the first two challenges, and only the first has a result; the rest stay
         // closed behind the dialog.
         Challenges(s, 2, {0.5f}, 0);
         s.unlockDialog->Show(*s.challenges, Tag(s, "NotEnoughStarsDialog"), Tag(s, "Okay"), [](bool) {});
       }},
      {"player-panel", "largest-values", [](UIMenuScreenSet& s) { s.playerPanel->Show(1500, 1234567, 120, 120); }},
      {"player-panel", "picture-avatar",
       [](UIMenuScreenSet& s) {
         s.playerPanel->Show(12, 1500, 3, 7);
         s.playerPanel->SetAvatar(SamplePhoto());
       }},
  };
}

}  // namespace dd
