// The tutorial's overlay: its dialog's button answers once per press, its message bar
// leaves the table under it to the finger, and every sample state reads in every
// language, upright and sideways.
#include "UiFixture.h"
#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Text.h"
#include "ui/UICustomButton.h"
#include "ui/UIGameScreen.h"
#include "ui/UIInputSurface.h"
#include "ui/UILayoutCheck.h"
#include "ui/UITutorialBuilder.h"
#include "ui/UITutorialSamples.h"
#include "ui/UITutorialScreen.h"

namespace dd {
namespace {

// Uses one overlay for both forms, dialog first and bar second, with counters on the dialog's
// callback and on the table's input surface to tell which of them a press reached.
TEST_F(UiFixture, TheTutorialDialogAnswersItsButtonAndTheMessageBarLetsTheTableBeTouched) {
  UIGameScreen& game = BuildGameScreen(engine, root, theme);
  UITutorialScreen& overlay = BuildTutorialScreen(engine, root, theme);
  game.Show(false);
  int answers = 0;
  overlay.ShowDialog(game, "Title", "Message", "Got it!", [&] { ++answers; });
  Frames(1.0f);
  ASSERT_TRUE(overlay.show());
  EXPECT_EQ(overlay.infoDialog.header.label->text(), "Title");
  EXPECT_FALSE(overlay.messageBar.visible());
  Tap(*overlay.infoDialog.doneButton);
  EXPECT_EQ(answers, 1);

  // The bar replaces the dialog, and a press on the bar reaches the table's surface.
  int downs = 0;
  // Subscribed after the dialog's part, so the count starts with the bar already due to be shown.
  game.inputSurface->onPointerDown.Subscribe([&](int, Vector2) { ++downs; });
  overlay.ShowMessage(game, "Drag back and let go");
  Frames(1.0f);
  EXPECT_TRUE(overlay.messageBar.visible());
  EXPECT_FALSE(overlay.infoDialog.visible());
  // Taps a screen position instead of a widget, so the press goes to whatever takes it there. A
  // bar that caught presses would leave the count at 0.
  Tap(CenterOf(*overlay.messageBar.label));
  EXPECT_EQ(downs, 1) << "the bar took the press";
  // Aims at the place of the hidden button. Only the answers are compared, since this press may
  // land on the table as well.
  Tap(CenterOf(*overlay.infoDialog.doneButton));
  EXPECT_EQ(answers, 1) << "a hidden dialog's button answers nothing";
}

// One game screen and one overlay are reused for all samples, so every pass has to end with the
// overlay closed.
TEST_F(UiFixture, EveryTutorialSampleFitsAndStaysOnScreenInEveryLanguageEitherWayUp) {
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  Localizator* localizator = Localizator::Find(engine);
  ASSERT_NE(localizator, nullptr);
  UIGameScreen& game = BuildGameScreen(engine, root, theme);
  UITutorialScreen& overlay = BuildTutorialScreen(engine, root, theme);
  struct Size {
    int width, height;
  };
  for (Size size : {Size{720, 1280}, Size{1280, 720}}) {
    input.SetScreenSize(size.width, size.height);
    // Lets a frame pass at the new size before any sample is shown.
    Frame();
    for (int language : {0, 1, 2}) {
      localizator->SetLanguage(language);
      for (const UITutorialScreenSample& sample : UITutorialScreenSamples()) {
        std::string where = sample.state + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                            " language " + std::to_string(language);
        sample.show(game, overlay);
        Frames(sample.settleSeconds);
        int texts = 0;
        for (Text* t : root.gameObject().GetComponentsInChildren<Text>()) {
          if (t->text().empty() || !t->isActiveAndEnabled()) continue;
          ++texts;
          EXPECT_TRUE(t->Fits()) << where << ": \"" << t->text() << "\" in " << t->gameObject().name();
        }
        // The search covers the root, game screen included; at least one visible text proves that
        // the fit check had something to measure.
        EXPECT_GE(texts, 1) << where;
        for (const UILayoutCheck::Fault& f : UILayoutCheck::Run(root.gameObject(), input.safeArea()))
          ADD_FAILURE() << where << ": " << f.path << " " << (f.text ? "\"" + f.text->text() + "\" " : "") << f.what;
        // A sample may leave the overlay closed, so it is closed only if shown. The half second
        // after it runs before the next sample starts.
        if (overlay.show()) overlay.Close();
        Frames(0.5f);
      }
    }
  }
}

}  // namespace
}  // namespace dd
