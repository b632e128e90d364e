// The custom game's choices screen: its presses reach the mode, and every sample state
// reads in every language, upright and sideways.
#include "UiFixture.h"
#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Text.h"
#include "ui/UICustomButton.h"
#include "ui/UICustomGameBuilder.h"
#include "ui/UICustomGameSamples.h"
#include "ui/UICustomGameScreen.h"
#include "ui/UILayoutCheck.h"
#include "ui/UITabButtonsPanel.h"

namespace dd {
namespace {

TEST_F(UiFixture, TheCustomGameScreenReportsItsPressesAndTheBackKey) {
  // The last two arguments are the numbers of player buttons and of round tabs. The size checks
  // that follow stop the test before it indexes a button that was not built.
  UICustomGameScreen& screen = BuildCustomGameScreen(engine, root, theme, 2, 3);
  ASSERT_EQ(screen.playerButtons.size(), 2u);
  ASSERT_EQ(screen.roundsPanel->buttons.size(), 3u);
  std::vector<std::string> heard;
  screen.onPlayClicked.Subscribe([&] { heard.push_back("play"); });
  screen.onBackClicked.Subscribe([&] { heard.push_back("back"); });
  screen.onPlayerButtonClicked.Subscribe([&](int side) { heard.push_back("side " + std::to_string(side)); });
  int tab = -1;
  // The panel starts on tab 0 and the variable at -1, so a final value of 2 can only come from
  // pressing the third tab.
  screen.roundsPanel->Init(0, [&](int index) { tab = index; }, {"1", "3", "5"});
  screen.Show();
  Frames(1.0f);  // past the appear animation

  // The sides are pressed in reverse order, so the reported number has to belong to the button and
  // cannot simply be a count of presses.
  Tap(*screen.playerButtons[1]);
  Tap(*screen.playerButtons[0]);
  Tap(*screen.roundsPanel->buttons[2]);
  Tap(*screen.playButton);
  Tap(*screen.backButton);
  BackKey();
  // The press on the rounds tab is absent from this list because it goes to the panel's own
  // callback and not to one of the screen's events.
  EXPECT_EQ(heard, (std::vector<std::string>{"side 1", "side 0", "play", "back", "back"}));
  EXPECT_EQ(tab, 2);
  // The texts it owns are tags the table does not have here: they show as the tags.
  EXPECT_EQ(screen.playersHeader->text(), "Players");
  EXPECT_EQ(screen.roundsPanel->header->text(), "Rounds");
}

TEST_F(UiFixture, EveryCustomGameSampleFitsAndStaysOnScreenInEveryLanguageEitherWayUp) {
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  Localizator* localizator = Localizator::Find(engine);
  ASSERT_NE(localizator, nullptr);
  UICustomGameScreen& screen = BuildCustomGameScreen(engine, root, theme, 2, 3);
  struct Size {
    int width, height;
  };
  // One screen passes through both sizes, all three languages and each sample without being
  // rebuilt. Anything a sample fails to reset is thus carried into the next one, where the checks
  // can catch it.
  for (Size size : {Size{720, 1280}, Size{1280, 720}}) {
    input.SetScreenSize(size.width, size.height);
    Frame();
    for (int language : {0, 1, 2}) {
      localizator->SetLanguage(language);
      // Changing the language is followed by this call so that the screen's own labels are looked
      // up again; the sample then sets its state on top of texts in the new language.
      screen.UpdateLocalization();
      for (const UICustomGameScreenSample& sample : UICustomGameScreenSamples()) {
        std::string where = sample.state + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                            " language " + std::to_string(language);
        sample.show(screen);
        Frames(sample.settleSeconds);
        ASSERT_TRUE(screen.show()) << where;
        int texts = 0;
        for (Text* t : root.gameObject().GetComponentsInChildren<Text>()) {
          if (t->text().empty()) continue;
          ++texts;
          EXPECT_TRUE(t->Fits()) << where << ": \"" << t->text() << "\" in " << t->gameObject().name();
        }
        // The lower limit keeps the loop above from passing merely because it found no text to
        // measure.
        EXPECT_GE(texts, 11) << where << ": header, two headers, two sides with numbers, three tabs, two buttons";
        // Run returns a list, and each entry becomes a failure of its own that names the state,
        // size and language. A fault need not concern a text, so the pointer is tested before its
        // words are added.
        for (const UILayoutCheck::Fault& f : UILayoutCheck::Run(root.gameObject(), input.safeArea()))
          ADD_FAILURE() << where << ": " << f.path << " " << (f.text ? "\"" + f.text->text() + "\" " : "") << f.what;
      }
    }
  }
}

}  // namespace
}  // namespace dd
