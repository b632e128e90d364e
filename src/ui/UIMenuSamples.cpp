#include "ui/UIMenuSamples.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "ui/UIConfirmScreen.h"
#include "ui/UICustomButton.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMenuBuilders.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UISettingsScreen.h"
#include "ui/UITabButtonsPanel.h"

namespace dd {

UIMenuScreenSet UIMenuScreenSet::Build(Engine& engine, Transform& uiRoot, const UiTheme& theme,
                                       UIConfirmScreen& question) {
  UIMenuScreenSet s;
  s.engine = &engine;
  s.mainMenu = &BuildMainMenuScreen(engine, uiRoot, theme);
  s.settings = &BuildSettingsScreen(engine, uiRoot, theme);
  s.playerPanel = &BuildPlayerPanel(engine, uiRoot, theme);
  s.question = &question;
  return s;
}

namespace {

std::string Tag(UIMenuScreenSet& s, const char* tag) { return Localizator::GetTextByTag(*s.engine, tag); }

// The menu as the hub shows it; `modes` says which of the mode buttons have their mode.
void Menu(UIMenuScreenSet& s, bool modes) {
  UIMainMenuScreen& menu = *s.mainMenu;
  for (auto* button : {&menu.challengesButton, &menu.multiplayerButton, &menu.dailyRewardButton})
    (*button)->SetDisable(!modes);
  s.playerPanel->Show(12, 1500, 3, 7);
  menu.Show();
}

void Settings(UIMenuScreenSet& s, int sound) {
  Localizator* localizator = Localizator::Find(*s.engine);
  s.settings->soundsPanel->Init(sound, {}, {});
  s.settings->languagesPanel->Init(localizator ? localizator->language() : 0, {}, {});
  s.playerPanel->Show(12, 1500, 3, 7);
  s.playerPanel->HideProfileButton();
  s.settings->Show([] {});
}

}  // namespace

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
      {"player-panel", "largest-values", [](UIMenuScreenSet& s) { s.playerPanel->Show(1500, 1234567, 120, 120); }},
  };
}

}  // namespace dd
