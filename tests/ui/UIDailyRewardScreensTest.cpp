// The prize wheel and the daily rewards' screens: the wheel turns forward to the drawn
// item and always comes to its stop, its buttons and the back key wait for it, and
// every sample state reads in every language, upright and sideways.
#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Text.h"
#include "ui/SpinAnimation.h"
#include "ui/UICustomButton.h"
#include "ui/UIDailyRewardBuilders.h"
#include "ui/UIDailyRewardSamples.h"
#include "ui/UIDailyRewardScreen.h"
#include "ui/UIDailySpinScreen.h"
#include "ui/UIExtraSpinDialog.h"
#include "ui/UILayoutCheck.h"
#include "ui/UIScreenBuilders.h"

namespace dd {
namespace {

TEST(UIWheelViewTest, TurnsAlwaysForwardByLessThanALap) {
  UIWheelView wheel;
  // Eight segments make 45 degrees each, and the wheel needs no scene object for this arithmetic.
  // The turn is the number of segments from the old item forward to the new one, wrapped at eight:
  // from 6 to 2 is 4 segments or 180 degrees, and from 7 to 0 is 1 segment or 45.
  wheel.items.resize(8);
  struct Case {
    int from, to;
    float degrees;
  };
  for (Case c : {Case{6, 2, 180}, Case{2, 2, 0}, Case{0, 7, 315}, Case{7, 0, 45}, Case{3, 4, 45}}) {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
    EXPECT_FLOAT_EQ(wheel.GetRotation(c.from, c.to), c.degrees);
  }
  // With a single argument the result is the resting angle of that item, here 3 times 45.
  EXPECT_FLOAT_EQ(wheel.GetRotation(3), 135);
  EXPECT_FALSE(wheel.SetItem(8, "Star", "1")) << "past the last segment";
  EXPECT_FALSE(wheel.SetItem(-1, "Star", "1"));
}

// However the designer set it up, a spin comes to its stop on the distance it was
// given, and says so once.
TEST(SpinAnimationTest, EverySpinStopsExactlyOnItsDistance) {
  struct Case {
    const char* why;
    float distance;
    float speed;
    AnimationCurve acceleration;
    float accelerationTime;
    AnimationCurve braking;
    float brakingLength;
  };
  // This curve starts at 0.2 and not at 0, so the wheel has some speed from the first moment. The
  // cases below replace it with a curve that stays at 0 to check that even then the spin arrives.
  const AnimationCurve rising = AnimationCurve::Linear(0, 0.2f, 1, 1);
  const AnimationCurve toZero = AnimationCurve::Linear(0, 1, 1, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"the designer's shape", 900, 720, rising, 0.5f, toZero, 360},
      {"no laps and no distance", 0, 720, rising, 0.5f, toZero, 360},
      {"a braking curve that is 0 all along", 300, 720, rising, 0.5f, AnimationCurve::Constant(0, 1, 0), 360},
      {"an acceleration curve that stays at 0", 400, 720, AnimationCurve::Constant(0, 1, 0), 0.5f, toZero, 360},
      {"a speed of 0", 200, 0, rising, 0.5f, toZero, 360},
      {"no acceleration time and no braking length", 500, 720, rising, 0, toZero, 0},
      {"a distance that is not a number", nan, 720, rising, 0.5f, toZero, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SpinAnimation spin;
    spin.speed = c.speed;
    spin.acceleration = {c.acceleration, c.accelerationTime};
    spin.braking = {c.brakingLength, c.braking};
    // Starting at 10 degrees shows that the distance is added to the current angle. For the first
    // case 10 + 900 = 910, which is 190 after two full turns.
    spin.Init(10);
    int stops = 0;
    spin.Play(c.distance, [&] { ++stops; });
    // Twenty simulated seconds at 60 frames a second: far more than any spin needs.
    for (int frame = 0; frame < 1200 && spin.playing(); ++frame) spin.Update(1.0f / 60);
    EXPECT_FALSE(spin.playing());
    // This holds for the spin without distance too: its callback still has to come, or a caller
    // waiting for the stop would wait forever.
    EXPECT_EQ(stops, 1);
    // A distance that is not finite counts as no distance at all, so that wheel is expected to
    // rest at its starting 10 degrees.
    const float turned = std::isfinite(c.distance) ? c.distance : 0;
    EXPECT_NEAR(spin.rotation(), std::fmod(10 + turned, 360.0f), 1e-3f);
    spin.Update(1.0f / 60);
    EXPECT_EQ(stops, 1) << "a stopped wheel does not stop again";
  }
}

TEST(SpinAnimationTest, TicksOncePerOffsetTravelledAndAtMostOnceAFrame) {
  struct Case {
    float dt;
    int ticks;
  };
  // 540 degrees at 45 a tick: 12 ticks, unless the frames are too long to tick that often.
  for (Case c : {Case{1.0f / 240, 12}, Case{1.0f / 60, 12}, Case{1.0f, 2}}) {
    SCOPED_TRACE(c.dt);
    SpinAnimation spin;
    spin.speed = 360;
    // Without braking or acceleration the wheel turns at a steady 360 degrees a second, which
    // makes the number of frames predictable. At 60 frames a second it moves 6 degrees a frame,
    // far less than one tick. With frames of a whole second it needs two, 360 degrees and then the
    // remaining 180, and so ticks only twice.
    spin.braking.length = 0;
    spin.acceleration.time = 0;
    spin.soundEffect.offset = 45;
    // A spin may be started without a callback; here only the ticks matter.
    spin.Play(540, nullptr);
    while (spin.playing()) spin.Update(c.dt);
    EXPECT_EQ(spin.ticks(), c.ticks);
  }
}

TEST_F(UiFixture, TheWheelTurnsToTheDrawnItemWithItsButtonsAndTheBackKeyWaitingForIt) {
  UIDailySpinScreen& wheel = BuildDailySpinScreen(engine, root, theme, 8);
  // The same lower and upper limit takes the chance out of the number of laps, so the distance can
  // be checked exactly.
  wheel.animationLaps = {1, 1};
  int backs = 0;
  wheel.onBackClicked.Subscribe([&] { ++backs; });
  wheel.Show(std::nullopt, 6);
  Frames(1.0f);
  ASSERT_TRUE(wheel.show());
  // Item 6 rests at 6 times 45 degrees. The wheel is placed there when shown, without a spin.
  EXPECT_NEAR(wheel.spinAnimation.rotation(), 270, 1e-3f);

  int stopped = 0;
  wheel.Spin(2, [&] { ++stopped; });
  // 180 degrees to item 2 and the one lap drawn.
  EXPECT_FLOAT_EQ(wheel.spinAnimation.distance(), 540);
  Frame();
  // While the wheel turns, the buttons are disabled but not hidden. A second spin or leaving the
  // screen at this point would cut off the pending result.
  EXPECT_TRUE(wheel.spinButton->disable());
  EXPECT_TRUE(wheel.backButton->disable());
  BackKey();
  Frame();
  EXPECT_EQ(backs, 0) << "the back key waits for the wheel";
  Frames(10.0f);
  EXPECT_EQ(stopped, 1);
  // The drawn item becomes the new starting point, which the second spin below depends on.
  EXPECT_EQ(wheel.defaultItem(), 2);
  // From 270 the wheel has turned 540 degrees to 810, which is 90 after two full turns, the
  // resting angle of item 2.
  EXPECT_NEAR(wheel.spinAnimation.rotation(), 90, 1e-3f);
  EXPECT_FALSE(wheel.spinButton->disable());
  EXPECT_FALSE(wheel.backButton->disable());
  BackKey();
  Frame();
  EXPECT_EQ(backs, 1);

  // To the item shown: whole laps only.
  wheel.Spin(2, nullptr);
  // From item 2 to itself is 0 degrees, so just the one lap of 360 remains. Without the laps the
  // wheel would not move at all.
  EXPECT_FLOAT_EQ(wheel.spinAnimation.distance(), 360);
}

TEST_F(UiFixture, TheWheelsMessageTakesTheSpinButtonsPlace) {
  UIDailySpinScreen& wheel = BuildDailySpinScreen(engine, root, theme, 8);
  wheel.Show(std::string("Next free spin in 23h 30m"), 0);
  Frame();
  EXPECT_FALSE(wheel.spinButton->show());
  ASSERT_TRUE(wheel.label.label);
  EXPECT_EQ(wheel.label.label->text(), "Next free spin in 23h 30m");
  // Showing the screen again without a message has to undo the earlier state completely: the
  // button comes back enabled and the label's background goes away.
  wheel.Show(std::nullopt);
  Frame();
  EXPECT_TRUE(wheel.spinButton->show());
  EXPECT_FALSE(wheel.spinButton->disable());
  EXPECT_FALSE(wheel.label.background->activeSelf());
}

TEST_F(UiFixture, TheExtraSpinQuestionAnswersOnceForEachShow) {
  UIExtraSpinDialog& dialog = BuildExtraSpinDialog(engine, root, theme);
  std::vector<bool> answers;
  dialog.Show("Extra Spin", "Watch?", [&](bool yes) { answers.push_back(yes); });
  Frames(1.0f);
  Tap(*dialog.okayButton);
  // The question was answered by the first press, so this one must add nothing to the list.
  Tap(*dialog.okayButton);
  Frame();
  // A new question brings a new callback and has to accept an answer again. The back key counts as
  // a no, which gives the false at the end of the list.
  dialog.Show("Extra Spin", "Watch?", [&](bool yes) { answers.push_back(yes); });
  Frames(1.0f);
  BackKey();
  Frame();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(UiFixture, EveryDailyRewardSampleFitsAndStaysOnScreenInEveryLanguageEitherWayUp) {
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json"));
  Localizator* localizator = Localizator::Find(engine);
  ASSERT_NE(localizator, nullptr);
  // The set is built once and reused for each size, language and sample, so the texts have to be
  // refreshed after every change of language.
  UIDailyRewardSet set = UIDailyRewardSet::Build(engine, root, theme);
  for (auto [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
    input.SetScreenSize(width, height);
    Frame();
    for (int language : {0, 1, 2}) {
      localizator->SetLanguage(language);
      set.UpdateLocalization();
      for (const UIDailyRewardSample& sample : UIDailyRewardSamples()) {
        std::string where = sample.screen + "/" + sample.state + " " + std::to_string(width) + "x" +
                            std::to_string(height) + " language " + std::to_string(language);
        // The set's screens share one root, and the checks below search all of it. Whatever the
        // last sample showed is hidden first and given half a second to disappear, or its texts
        // would be counted and measured with the next sample.
        set.HideAll();
        Frames(0.5f);
        sample.show(set);
        Frames(sample.settleSeconds);
        int texts = 0;
        for (Text* t : root.gameObject().GetComponentsInChildren<Text>()) {
          Canvas* c = Canvas::RootOf(t->gameObject());
          // Hidden screens keep their text objects in the tree. Only texts on an enabled canvas
          // that are active and not empty are measured, so a screen that is not being shown can
          // neither fail the test nor help reach the minimum count.
          if (!c || !c->enabled() || !t->isActiveAndEnabled() || t->text().empty()) continue;
          ++texts;
          EXPECT_TRUE(t->Fits()) << where << ": \"" << t->text() << "\" in " << t->gameObject().name();
        }
        EXPECT_GE(texts, 3) << where << ": a title, buttons and what they offer";
        // The layout is checked against the input's safe area, read again for each sample so that
        // it matches the screen size set above.
        for (const UILayoutCheck::Fault& f : UILayoutCheck::Run(root.gameObject(), input.safeArea()))
          ADD_FAILURE() << where << ": " << f.path << " " << (f.text ? "\"" + f.text->text() + "\" " : "") << f.what;
      }
    }
  }
}

}  // namespace
}  // namespace dd
