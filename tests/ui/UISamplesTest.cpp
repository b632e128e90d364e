/*
 * Walks prepared UI states through languages 0 to 2 and, in all but the first test, through a
 * portrait and a landscape size, and reports texts that overflow and layout faults. Each test
 * registers the localization table, looks up the localizator, builds screens under the fixture's
 * root, then shows a sample, runs frames for its settle time and inspects the live object tree.
 * The language is set before a sample is shown, because the checks read whatever text is on screen
 * at that moment. Faults are reported without stopping the loops, each with its state and
 * language, so one run lists them all.
 */
#include "UiFixture.h"
#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Text.h"
#include "platform/services/HouseAdsProvider.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIAdBuilder.h"
#include "ui/UIAdOverlay.h"
#include "ui/UIAccountSamples.h"
#include "ui/UIAdSamples.h"
#include "ui/UILayoutCheck.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScreenSamples.h"

namespace dd {
namespace {

// What a translator needs: every sample state of every screen, in every language,
// with every shown text inside its box.
TEST_F(UiFixture, EverySampleStateFitsInEveryLanguage) {
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  Localizator* localizator = Localizator::Find(engine);
  // Stops the test here on null, since the loops below dereference the pointer.
  ASSERT_NE(localizator, nullptr);
  UIScreenSet set = UIScreenSet::Build(engine, root, theme);
  auto samples = UIScreenSamples();
  for (int language : {0, 1, 2}) {
    localizator->SetLanguage(language);
    // The set is built once, before the loop, so a change of language has to be passed on to
    // screens that already exist.
    set.UpdateLocalization();
    for (const UIScreenSample& sample : samples) {
      set.HideAll();
      sample.show(set);
      Frames(sample.settleSeconds);
      // Guards against a sample that shows nothing: with no visible text the loop below would pass
      // without checking anything. The notification canvas is left out of the count, so it cannot
      // satisfy the check alone.
      int shownCanvases = 0;
      for (Canvas* c : root.gameObject().GetComponentsInChildren<Canvas>())
        if (c->enabled() && c->gameObject().name() != "NotificationScreen") ++shownCanvases;
      EXPECT_GT(shownCanvases, 0) << sample.screen << "/" << sample.state;
      for (Text* t : root.gameObject().GetComponentsInChildren<Text>()) {
        Canvas* c = Canvas::RootOf(t->gameObject());
        // A text is measured only if its root canvas and the text itself are enabled and it holds
        // characters; what the player cannot see may overflow.
        if (!c || !c->enabled() || !t->enabled() || t->text().empty()) continue;
        EXPECT_TRUE(t->Fits()) << sample.screen << "/" << sample.state << " language " << language << ": \""
                               << t->text() << "\" in " << t->gameObject().name();
      }
    }
  }
}

// Held upright or sideways, in every language, every sample state of every screen
// (the result screen's too) stays inside the screen and draws no text under 20 px.
TEST_F(UiFixture, EverySampleStateStaysOnScreenAndReadableEitherWayUp) {
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  Localizator* localizator = Localizator::Find(engine);
  ASSERT_NE(localizator, nullptr);
  UIScreenSet set = UIScreenSet::Build(engine, root, theme);
  // Built under the same root as the set but not part of it, so it is shown and put away by its
  // own calls further down.
  UIResultScreen& result = BuildResultScreen(engine, theme, &root, &navigation);
  struct Screen {
    int width, height;
  };
  for (Screen screen : {Screen{720, 1280}, Screen{1280, 720}}) {
    input.SetScreenSize(screen.width, screen.height);
    // Runs a frame at the new size before the first sample is shown in it.
    Frame();
    for (int language : {0, 1, 2}) {
      localizator->SetLanguage(language);
      set.UpdateLocalization();
      // Captures by reference, so each call reports the screen size and language of the current
      // pass. A fault may carry no text, and then the message leaves out the quoted part.
      auto check = [&](const std::string& name) {
        for (const UILayoutCheck::Fault& f : UILayoutCheck::Run(root.gameObject(), input.safeArea()))
          ADD_FAILURE() << name << " " << screen.width << "x" << screen.height << " language " << language << ": "
                        << f.path << " " << (f.text ? "\"" + f.text->text() + "\" " : "") << f.what;
      };
      for (const UIScreenSample& sample : UIScreenSamples()) {
        set.HideAll();
        sample.show(set);
        Frames(sample.settleSeconds);
        check(sample.screen + "/" + sample.state);
      }
      // The check covers the whole root, so a screen left over from the last sample would be
      // measured together with the result screen.
      set.HideAll();
      for (const ResultScreenSample& sample : ResultScreenSamples()) {
        sample.show(result);
        Frames(sample.settleSeconds);
        check("result/" + sample.state);
      }
      // Puts the result screen and its message away before the next language, whose first samples
      // are checked over the same root.
      result.Disappear();
      result.messageView.SetVisible(false);
    }
  }
}

// The advertisement's states, upright and sideways, in every language: texts fit,
// read at 20 px or more and stay inside the safe area.
TEST_F(UiFixture, EveryAdvertisementStateFitsEitherWayUpInEveryLanguage) {
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  Localizator* localizator = Localizator::Find(engine);
  ASSERT_NE(localizator, nullptr);
  auto& provider = HouseAdsProvider::Install(engine, {.folder = DD_SOURCE_DIR "/assets/ads"});
  UIAdOverlay& overlay = BuildAdOverlay(engine, root, theme);
  // Attached before any sample runs: the samples drive only the provider, and the overlay is what
  // turns its state into something to measure. One provider and one overlay serve all six passes.
  overlay.Attach(provider);
  int checkedTexts = 0;
  for (auto [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}})
    for (int language : {0, 1, 2}) {
      input.SetScreenSize(width, height);
      localizator->SetLanguage(language);
      for (const UIAdSample& sample : UIAdSamples()) {
        std::string name = sample.state + " " + std::to_string(width) + "x" + std::to_string(height) + " language " +
                           std::to_string(language);
        sample.show(provider);
        Frames(sample.settleSeconds);
        for (const UILayoutCheck::Fault& f : UILayoutCheck::Run(root.gameObject(), input.safeArea()))
          ADD_FAILURE() << name << ": " << f.path << " " << (f.text ? "\"" + f.text->text() + "\" " : "") << f.what;
        for (Text* t : root.gameObject().GetComponentsInChildren<Text>()) {
          Canvas* c = Canvas::RootOf(t->gameObject());
          // Also skips a text whose object is inactive, so the count below holds only texts that
          // are really shown.
          if (!c || !c->enabled() || !t->isActiveAndEnabled() || t->text().empty()) continue;
          ++checkedTexts;
          EXPECT_TRUE(t->Fits()) << name << ": \"" << t->text() << "\" in " << t->gameObject().name();
        }
        // Ended as a person would, so the next state starts from nothing shown.
        Frames(7.0f);
        provider.PressClose();
        provider.HideBanner();
        Frame();
      }
    }
  // Keeps the test from passing on empty screens. Two sizes by three languages make six passes, so
  // 60 asks for ten measured texts a pass on average.
  EXPECT_GE(checkedTexts, 60) << "every state shows its title and its countdown or buttons";
}

// The account question, the share offer and the account screen, upright and sideways,
// in every language: texts fit, read at 20 px or more and stay inside the safe area.
TEST_F(UiFixture, EveryAccountStateFitsEitherWayUpInEveryLanguage) {
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  Localizator* localizator = Localizator::Find(engine);
  ASSERT_NE(localizator, nullptr);
  int checkedTexts = 0;
  for (auto [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}})
    for (int language : {0, 1, 2}) {
      input.SetScreenSize(width, height);
      localizator->SetLanguage(language);
      for (const UIAccountSample& sample : UIAccountSamples()) {
        std::string name = sample.state + " " + std::to_string(width) + "x" + std::to_string(height) + " language " +
                           std::to_string(language);
        // Each sample gets its own parent object, and the checks below search that object instead
        // of the root, so they see this sample's screens alone.
        GameObject& holder = engine.CreateGameObject("Accounts", &root);
        // Built after the language is set and thrown away after the sample, so no refresh of the
        // texts is needed here.
        UIAccountScreens screens = UIAccountScreens::Build(engine, holder.transform(), theme);
        sample.show(screens);
        Frames(sample.settleSeconds);
        for (const UILayoutCheck::Fault& f : UILayoutCheck::Run(holder, input.safeArea()))
          ADD_FAILURE() << name << ": " << f.path << " " << (f.text ? "\"" + f.text->text() + "\" " : "") << f.what;
        for (Text* t : holder.GetComponentsInChildren<Text>()) {
          Canvas* c = Canvas::RootOf(t->gameObject());
          if (!c || !c->enabled() || !t->isActiveAndEnabled() || t->text().empty()) continue;
          ++checkedTexts;
          EXPECT_TRUE(t->Fits()) << name << ": \"" << t->text() << "\" in " << t->gameObject().name();
        }
        // A fresh set for the next state: the overlays going away end what they showed.
        engine.Destroy(holder);
        Frame();
      }
    }
  // The same floor over six passes: samples that showed no text would otherwise raise no failure
  // at all.
  EXPECT_GE(checkedTexts, 60) << "every state shows its title, its text and its buttons";
}

}  // namespace
}  // namespace dd
