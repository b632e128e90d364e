/*
 * Follows a share offer from opening to answer. Share shows the offer through a presenter, a press
 * of copy or cancel settles it, and the caller hears one outcome, never from inside Share. A
 * forced outcome needs no presenter and goes to a JSON line instead. The fixture's helpers install
 * the provider and run one offer, so each test only chooses the clipboard, the forced value and
 * the press.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/input/Clipboard.h"
#include "platform/services/LocalShareProvider.h"

namespace dd {
namespace {

// Puts all calls into one list, so a test can check their order across the three methods and not
// just that they happened.
struct RecordingPresenter : SharePresenter {
  std::vector<std::string> calls;
  void PresentShare(const std::string& subject, const std::string& text) override {
    calls.push_back("present " + subject + ": " + text);
  }
  void DismissShare() override { calls.push_back("dismiss"); }
  void ShowCopied() override { calls.push_back("banner"); }
};

class ShareTest : public ::testing::Test {
 protected:
  ShareTest() : engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}) {}
  LocalShareProvider& Provider(std::optional<bool> forced = std::nullopt, Clipboard* board = nullptr) {
    auto& p = LocalShareProvider::Install(engine, {.clipboard = board, .forced = forced, .jsonLines = &lines});
    // A forced outcome has to answer without anybody to show the offer to, so the presenter is
    // attached only when nothing is forced.
    if (!forced) p.SetPresenter(&presenter);
    return p;
  }
  // One share through the provider; how the caller heard it.
  std::vector<bool> Offer(LocalShareProvider& p, const std::function<void()>& press) {
    // A list and not a single flag, so a second answer to the same offer would show up as an extra
    // element.
    std::vector<bool> heard;
    p.Share("Match", "discduel://join?eu=R1", [&heard](bool shared) { heard.push_back(shared); });
    EXPECT_TRUE(heard.empty()) << "never from inside Share";
    if (press) press();
    engine.Frame(1.0f / 30);
    engine.Frame(1.0f / 30);
    return heard;
  }
  Engine engine;
  // The clipboard held in memory, as a run without a window has it.
  Clipboard clipboard{false};
  RecordingPresenter presenter;
  std::ostringstream lines;
};

TEST_F(ShareTest, CopyIsSharedOnlyWhenTheClipboardTookTheText) {
  LocalShareProvider& p = Provider(std::nullopt, &clipboard);
  EXPECT_EQ(Offer(p, [&] { p.PressCopy(); }), (std::vector<bool>{true}));
  EXPECT_EQ(clipboard.text(), "discduel://join?eu=R1");
  EXPECT_EQ(presenter.calls, (std::vector<std::string>{"present Match: discduel://join?eu=R1", "dismiss", "banner"}));
}

TEST_F(ShareTest, WithoutAClipboardCopyIsNotShared) {
  LocalShareProvider& p = Provider();
  EXPECT_EQ(Offer(p, [&] { p.PressCopy(); }), (std::vector<bool>{false}));
  // Comparing the last call is enough: a banner would have come after the dismiss.
  EXPECT_EQ(presenter.calls.back(), "dismiss") << "no banner for a text nothing took";
}

TEST_F(ShareTest, CancelOrNoPresenterIsNotSharedAndEachOfferAnswersOnce) {
  LocalShareProvider& p = Provider(std::nullopt, &clipboard);
  EXPECT_EQ(Offer(p,
                  [&] {
                    p.PressCancel();
                    p.PressCopy();  // a late second press finds nothing open
                  }),
            (std::vector<bool>{false}));
  EXPECT_TRUE(clipboard.text().empty());
  // An offer open when its overlay goes away ends as not shared.
  EXPECT_EQ(Offer(p, [&] { p.SetPresenter(nullptr); }), (std::vector<bool>{false}));
  // The presenter is still null from the step before, so this offer has nobody to show it from the
  // start and must still be answered.
  EXPECT_EQ(Offer(p, {}), (std::vector<bool>{false})) << "nobody to show it to";
}

TEST_F(ShareTest, AForcedOutcomeWritesTheTextToTheShareLine) {
  LocalShareProvider& p = Provider(true, &clipboard);
  EXPECT_EQ(Offer(p, {}), (std::vector<bool>{true}));
  // Searches for a fragment, so other fields may stand before or after it, but these must keep
  // this order.
  EXPECT_NE(lines.str().find(R"("event":"share","frame":0,"shared":true,"text":"discduel://join?eu=R1")"),
            std::string::npos)
      << lines.str();
  // The clipboard was supplied, yet a forced success must not write to it.
  EXPECT_TRUE(clipboard.text().empty());
}

}  // namespace
}  // namespace dd
