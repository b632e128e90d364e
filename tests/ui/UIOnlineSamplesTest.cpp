// Every sample state of the online menus, upright and sideways, in every language:
// texts fit, read at 20 px or more and stay inside the safe area.
#include "ui/UIOnlineSamples.h"

#include "UiFixture.h"
#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Text.h"
#include "ui/UICanvasController.h"
#include "ui/UILayoutCheck.h"
#include "ui/UIMenuBuilders.h"
#include "ui/UIPlayerPanel.h"

namespace dd {
namespace {

// Walks through both orientations, three languages and all the samples on one set of screens, so a
// state left behind by one sample can also show up in the next.
TEST_F(UiFixture, EveryOnlineMenuSampleFitsAndStaysOnScreenInEveryLanguageEitherWayUp) {
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  Localizator* localizator = Localizator::Find(engine);
  ASSERT_NE(localizator, nullptr);
  UIOnlineScreenSet set = UIOnlineScreenSet::Build(engine, root, theme);
  set.playerPanel = &BuildPlayerPanel(engine, root, theme);
  const auto samples = UIOnlineScreenSamples();
  int checkedTexts = 0;
  for (auto [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
    // The frame after the size change lets the layout follow the new shape before any sample is
    // shown.
    input.SetScreenSize(width, height);
    Frame();
    for (int language : {0, 1, 2}) {
      localizator->SetLanguage(language);
      // Changing the language is followed by an explicit refresh of the screens' texts; the
      // samples are then shown on top of that.
      set.UpdateLocalization();
      for (const UIOnlineScreenSample& sample : samples) {
        std::string where = sample.screen + "/" + sample.state + " " + std::to_string(width) + "x" +
                            std::to_string(height) + " language " + std::to_string(language);
        // Empties the navigation stack so that each sample starts from nothing. The count taken
        // beforehand bounds the loop, so it ends even if a Pop does not shorten the stack.
        for (size_t n = navigation.stack().size(); n > 0 && navigation.activeController(); --n) navigation.Pop();
        sample.show(set);
        Frames(sample.settleSeconds);
        ASSERT_NE(navigation.activeController(), nullptr) << where;
        // Faults are added without stopping, so one run lists them all, with the sample, size and
        // language they belong to.
        for (const UILayoutCheck::Fault& f : UILayoutCheck::Run(root.gameObject(), input.safeArea()))
          ADD_FAILURE() << where << ": " << f.path << " " << (f.text ? "\"" + f.text->text() + "\" " : "") << f.what;
        for (Text* t : root.gameObject().GetComponentsInChildren<Text>()) {
          Canvas* c = Canvas::RootOf(t->gameObject());
          if (c && c->enabled() && t->isActiveAndEnabled() && !t->text().empty()) ++checkedTexts;
        }
      }
    }
  }
  // Two sizes times three languages make 6 passes, and 5 visible texts are expected per sample on
  // average. Without this floor, screens that drew nothing would pass the layout check.
  EXPECT_GE(checkedTexts, int(samples.size()) * 6 * 5) << "every state shows its header, buttons and values";
}

}  // namespace
}  // namespace dd
