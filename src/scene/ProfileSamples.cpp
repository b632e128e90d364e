/*
 * Puts the profile's screens into fixed states without a ProfileController or a player record.
 * Build makes the screens and the renderer once, and every sample then drives that same set
 * through Preview, so each state is drawn over the one before it.
 */
#include "scene/ProfileSamples.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "platform/math/Strings.h"
#include "scene/SkinPreview.h"
#include "shell/AssetPaths.h"
#include "table/SkinRenderer.h"
#include "ui/UIChallengeBuilders.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIProfileBuilder.h"
#include "ui/UIProfileScreen.h"
#include "ui/UIUnlockDialog.h"
#include "ui/UiTheme.h"

namespace dd {

ProfileSampleSet ProfileSampleSet::Build(Engine& engine, Transform& uiRoot, UIPlayerPanel* playerPanel) {
  ProfileSampleSet s;
  s.engine = &engine;
  UiTheme theme = UiTheme::Default();
  s.screen = &BuildProfileScreen(engine, uiRoot, theme);
  s.unlockDialog = &BuildUnlockDialog(engine, uiRoot, theme);
  s.playerPanel = playerPanel;
  s.skins = SkinManager::Load(AssetPath("skins.json"), nullptr);
  // The skins have to be loaded first: the preview prepares its materials and meshes from the list
  // at this moment.
  s.renderer = &SkinPreview::Build(engine, uiRoot, s.skins);
  engine.Frame(1.0f / 60);
  return s;
}

// Chooses the view in the same order as ProfileController::ShowSkin: worn, then locked, then open.
// `coins` only feeds the panel and `bought` alone lifts the lock, so a skin can show as locked
// beside any number of coins.
void ProfileSampleSet::Preview(int index, int worn, int coins, bool bought) {
  const SkinManager::Skin* skin = skins.skin(index);
  if (!skin || !screen) return;
  if (screen->skinView.texture) {
    renderer->Render(index, *screen->skinView.texture);
    screen->skinView.ShowTexture();
  }
  if (index == worn)
    screen->skinView.ShowOpen(true);
  else if (skin->price > 0 && !bought)
    screen->skinView.ShowLocked(skin->price);
  else
    screen->skinView.ShowOpen(false);
  if (playerPanel) {
    playerPanel->Show(12, coins, 3, 7);
    playerPanel->HideProfileButton();
  }
  screen->ShowLogIn();
}

std::vector<ProfileSample> ProfileSamples() {
  return {
      {"worn-skin", [](ProfileSampleSet& s) { s.Preview(0, 0, 1500, false); }},
      {"locked-skin", [](ProfileSampleSet& s) { s.Preview(5, 0, 1500, false); }},
      {"bought-skin", [](ProfileSampleSet& s) { s.Preview(9, 0, 1500, true); }},
      {"coins-short",
       [](ProfileSampleSet& s) {
         s.Preview(11, 0, 150, false);
         // If the list has no skin 11, Preview has drawn nothing and the message names a price of
         // 0.
         const SkinManager::Skin* skin = s.skins.skin(11);
         std::string message = Strings::Format(Localizator::GetTextByTag(*s.engine, "NotEnoughMoneyForSkinDialog"),
                                               {std::to_string(skin ? skin->price : 0)});
         s.unlockDialog->Show(*s.screen, message, Localizator::GetTextByTag(*s.engine, "Okay"), [](bool) {});
       }},
  };
}

}  // namespace dd
