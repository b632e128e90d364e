// The account question and the share offer on their real builders, pressed as a person
// presses them: the answers reach the gate and the provider once, the back key cancels.
#include "UiFixture.h"
#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Text.h"
#include "platform/input/Clipboard.h"
#include "platform/services/ConsentGate.h"
#include "platform/services/LocalShareProvider.h"
#include "ui/UIAccountBuilders.h"
#include "ui/UIConsentOverlay.h"
#include "ui/UINotificationScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UIShareOverlay.h"
#include "ui/UITextButton.h"

using namespace dd;

namespace {

class AccountOverlays : public UiFixture {
 protected:
  // Registers the shipped localization table, so the tests can compare with finished sentences
  // such as "Link Ann?" instead of the tags a missing table would leave.
  AccountOverlays() {
    Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  }
};

TEST_F(AccountOverlays, TheQuestionNamesTheAccountAndItsPressesAnswerOnce) {
  ConsentGate& gate = ConsentGate::Install(engine);
  UIConsentOverlay& overlay = BuildConsentOverlay(engine, root, theme);
  overlay.Attach(gate);
  Frame();
  struct Case {
    std::function<void()> press;
    ConsentAnswer expected;
  } cases[] = {
      {[&] { Tap(*overlay.confirmButton); }, ConsentAnswer::Allow},
      {[&] { Tap(*overlay.cancelButton); }, ConsentAnswer::Cancel},
      {[&] { BackKey(); }, ConsentAnswer::Cancel},
  };
  // The three cases run on one gate and one overlay, so from the second case on they also check
  // that an answered question can be asked again. The list of answers is made anew in each round,
  // which keeps an answer from one case out of the next.
  for (const Case& c : cases) {
    std::vector<ConsentAnswer> heard;
    gate.Ask("Facebook", "Ann", [&](ConsentAnswer a) { heard.push_back(a); });
    Frame();
    ASSERT_TRUE(overlay.show());
    EXPECT_EQ(overlay.content->text(), "Link Ann?");
    c.press();
    Frame();
    Tap(*overlay.confirmButton);  // a second press after the answer changes nothing
    Frame();
    // Comparing whole lists checks the value and the count together: a repeated answer would make
    // the list longer than one entry and fail.
    EXPECT_EQ(heard, (std::vector<ConsentAnswer>{c.expected}));
    EXPECT_FALSE(overlay.show());
  }
}

TEST_F(AccountOverlays, CopyPutsTheTextOnTheClipboardAndShowsTheBanner) {
  Clipboard clipboard{false};
  // The provider works with a pointer to the test's own clipboard, so the test can read back what
  // the press copied.
  auto& provider = LocalShareProvider::Install(engine, {.clipboard = &clipboard});
  UINotificationScreen& banner = BuildNotificationScreen(engine, root, theme);
  UIShareOverlay& overlay = BuildShareOverlay(engine, root, theme);
  overlay.banner = &banner;
  overlay.Attach(provider);
  banner.Init();
  Frame();
  std::vector<bool> heard;
  provider.Share("Invitation", "discduel://join?eu=R1", [&](bool shared) { heard.push_back(shared); });
  Frame();
  ASSERT_TRUE(overlay.show());
  EXPECT_EQ(overlay.content->text(), "discduel://join?eu=R1");
  Tap(*overlay.confirmButton);
  Frame();
  EXPECT_EQ(heard, (std::vector<bool>{true}));
  EXPECT_EQ(clipboard.text(), "discduel://join?eu=R1");
  EXPECT_TRUE(banner.shown());
  EXPECT_FALSE(overlay.show());

  // The list is not cleared between the two offers, so the cancelled one has to add false behind
  // the earlier true. Its text differs from the first link on purpose: if cancelling copied it,
  // the clipboard would now hold "again".
  provider.Share("Invitation", "again", [&](bool shared) { heard.push_back(shared); });
  Frame();
  BackKey();
  Frame();
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(clipboard.text(), "discduel://join?eu=R1");
}

}  // namespace
