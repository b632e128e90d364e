// The profile's sample states, held upright and sideways in every language: texts fit
// their boxes at a readable size and nothing leaves the safe area (what the gallery
// draws, checked without a display).
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "scene/ProfileSamples.h"
#include "ui/UIChallengeBuilders.h"
#include "ui/UILayoutCheck.h"
#include "ui/UIMenuBuilders.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIProfileScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UIUnlockDialog.h"
#include "ui/UiTheme.h"

using namespace dd;

// Builds only the navigation, the player panel and the profile samples, without the game scene,
// and walks every sample through two screen shapes and three languages. Each sample is shown,
// stepped until it has settled and then passed to the layout check. One set of screens serves all
// the combinations, so each sample has to leave it fit for the next.
TEST(ProfileSamples, EveryStateFitsEitherWayUpInEveryLanguage) {
  setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
  NullCanvasBackend backend;
  Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  std::unique_ptr<Renderer> renderer = Renderer::Install(engine, nullptr);
  CanvasSystem::Install(engine, backend);
  Input& input = *engine.services().Get<Input>();
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  Localizator* localizator = Localizator::Find(engine);
  ASSERT_NE(localizator, nullptr);
  UiTheme theme = UiTheme::Default();
  Transform& root = engine.CreateGameObject("UI").transform();
  BuildNavigation(engine, root);
  UIPlayerPanel& panel = BuildPlayerPanel(engine, root, theme);
  ProfileSampleSet set = ProfileSampleSet::Build(engine, root, &panel);
  ASSERT_NE(set.screen->skinView.texture, nullptr) << "the screen started";
  int checked = 0;
  for (auto [width, height] : {std::pair{720, 1280}, {1280, 720}}) {
    input.SetScreenSize(width, height);
    for (int language : {0, 1, 2}) {
      localizator->SetLanguage(language);
      set.screen->UpdateLocalization();
      for (const ProfileSample& sample : ProfileSamples()) {
        sample.show(set);
        // Runs a little past the settling time so that no box is measured in mid-animation: with
        // 0.25 seconds to settle, t stays below 0.45 for 14 frames.
        for (float t = 0; t < sample.settleSeconds + 0.2f; t += 1.0f / 30) engine.Frame(1.0f / 30);
        // A fatal check, since measuring a hidden screen would prove nothing. Layout faults below
        // are not fatal, so one run reports them for all the combinations.
        ASSERT_TRUE(set.screen->show()) << sample.state;
        ++checked;
        for (const UILayoutCheck::Fault& f : UILayoutCheck::Run(root.gameObject(), input.safeArea()))
          ADD_FAILURE() << sample.state << " " << width << "x" << height << " language " << language << ": " << f.path
                        << " " << (f.text ? "\"" + f.text->text() + "\" " : "") << f.what;
        // An open dialog would otherwise still lie over the next sample.
        if (set.unlockDialog->show()) set.unlockDialog->Close();
      }
    }
  }
  EXPECT_EQ(checked, 2 * 3 * int(ProfileSamples().size()));
  renderer.reset();
}
