/*
 * Checks small widgets one by one: progress icons, multi-icon and text buttons, button sounds and
 * the processing ring. The tests build most objects by hand on the fixture's engine, drive them
 * with direct calls, taps and frames, then read back the public state. Two tests also count lines
 * in the fixture's log, to prove that a repeated mistake is reported once.
 */
#include "UiFixture.h"

#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/SpriteFactory.h"
#include "platform/canvas/Text.h"
#include "ui/UICustomButton.h"
#include "ui/UIMultiIconButton.h"
#include "ui/UIProcessingScreen.h"
#include "ui/UIProgressView.h"
#include "ui/UISoundManager.h"
#include "ui/UITextButton.h"

namespace dd {
namespace {

class Widgets : public UiFixture {};

TEST_F(Widgets, ProgressRoundsHalvesToEven) {
  struct Case {
    size_t icons;
    float value;
    int filled;
  };
  // Five icons at 0.5 give 2.5 and fill 2, three give 1.5 and fill 2; rounding halves up would
  // fill 3 of the five. Four at 0.3 give 1.2 and fill 1, and no icons fill none even at full
  // value.
  for (Case c :
       {Case{5, 0.5f, 2}, Case{3, 0.5f, 2}, Case{5, 0.0f, 0}, Case{5, 1.0f, 5}, Case{4, 0.3f, 1}, Case{0, 1.0f, 0}})
    EXPECT_EQ(UIProgressView::FilledCount(c.icons, c.value), c.filled) << c.icons << " x " << c.value;
}

TEST_F(Widgets, MultiIconOutOfRangeKeepsTheIconAndLogsOnce) {
  GameObject& go = engine.CreateGameObject("Icon");
  auto& icon = go.AddComponent<Image>();
  auto& b = go.AddComponent<UIMultiIconButton>();
  b.icon = &icon;
  b.sprites = {SpriteFactory::Star(8), SpriteFactory::Gear(8)};
  b.SetParams(1);
  EXPECT_EQ(icon.sprite, b.sprites[1]);
  // One index past the end and one below zero: both leave the sprite of index 1 in place, and
  // together they add a single log line.
  b.SetParams(5);
  b.SetParams(-1);
  EXPECT_EQ(icon.sprite, b.sprites[1]);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("no picture") != l.npos; }),
            1);
}

TEST_F(Widgets, ButtonDownOnlyWhileInteractableAndSoundsRoundRobin) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  auto& go = engine.CreateGameObject("Button", &canvas.transform());
  go.AddComponent<Image>();
  auto& button = go.AddComponent<UICustomButton>();
  auto device = AudioDevice::Open(false, [](const std::string&) {});
  auto& sounds = engine.CreateGameObject("UISounds").AddComponent<UISoundManager>();
  for (int i = 0; i < 2; ++i) sounds.audioSources.push_back(device->CreateSource());
  auto click = SoundSynth::UiClick();
  sounds.buttons.push_back({"menu", click, {&button}});
  // Bound to the same button as the entry above, so each press meets both a playable and an empty
  // entry.
  sounds.buttons.push_back({"silent", nullptr, {&button}});  // skipped: no clip
  int downs = 0;
  button.onButtonDown.Subscribe([&](UICustomButton&) { ++downs; });
  Frame();
  Tap({400, 640});
  Tap({400, 640});
  Tap({400, 640});
  EXPECT_EQ(downs, 3);
  // Three presses move the index 0, 1, 0, 1. If the entry without a clip used up a source too, six
  // steps would bring it back to 0.
  EXPECT_EQ(sounds.audioSourceIndex(), 1) << "three presses through two sources";
  EXPECT_EQ(sounds.audioSources[0]->clip(), click);
  button.SetDisable(true);
  Tap({400, 640});
  EXPECT_EQ(downs, 3) << "a disabled button makes no press sound";

  // A manager with no sources: two plays must neither fail nor log twice.
  auto& empty = engine.CreateGameObject("Empty").AddComponent<UISoundManager>();
  empty.PlaySound(click);
  empty.PlaySound(click);
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("no audio source") != l.npos; }),
      1);
}

TEST_F(Widgets, TextButtonShrinksALongLabelToFit) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  auto& go = engine.CreateGameObject("Button", &canvas.transform());
  RectTransform::Ensure(go).SetSizeDelta({150, 60});
  auto& label = go.AddComponent<Text>();
  // The designed size, set before the first call to SetParams. The label may shrink from it, but
  // not below 24.
  label.fontSize = 40;
  auto& b = go.AddComponent<UITextButton>();
  b.label = &label;
  b.SetParams("Эффекты и музыка");
  EXPECT_LT(label.fontSize, 40);
  EXPECT_GE(label.fontSize, 24);
  // The size must come back from 24 to 39 up to 40, so the button has to fit from the designed
  // size and not from the last shrunk one.
  b.SetParams("Off");
  EXPECT_EQ(label.fontSize, 40) << "a short text gets the designed size back";
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

// The processing screen's ring turns clockwise while the screen is shown, on real
// time (it may cover a paused game), and stands still once it is gone.
TEST_F(Widgets, ProcessingSpinnerTurnsWhileShown) {
  UIProcessingScreen& processing = BuildProcessingScreen(engine, root, theme);
  Transform* ring = nullptr;
  // The search takes in inactive objects, because it runs before the screen is first shown.
  for (Image* image : processing.gameObject().GetComponentsInChildren<Image>(true))
    if (image->gameObject().name() == "Ring") ring = &image->transform();
  ASSERT_NE(ring, nullptr);
  // Degrees turned over `frames`, counter-clockwise positive, unwrapped frame by frame.
  auto turn = [&](int frames) {
    float total = 0;
    for (int i = 0; i < frames; ++i) {
      Vector3 before = ring->right();
      Frame();
      Vector3 after = ring->right();
      // The signed angle between two directions, from their cross and dot products, turned into
      // degrees. It can tell at most half a turn, so it is summed frame by frame; comparing only
      // the first and last direction would lose whole turns.
      total += std::atan2(before.x * after.y - before.y * after.x, before.x * after.x + before.y * after.y) * 57.29578f;
    }
    return total;
  };
  processing.Show("Working");
  // Clockwise is negative here: 15 frames must turn the ring by more than 45 degrees, over 3 a
  // frame on average.
  EXPECT_LT(turn(15), -45.0f) << "the spinner does not turn clockwise";
  engine.time().timeScale = 0;
  EXPECT_LT(turn(15), -45.0f) << "a paused game stops the spinner";
  // Restored before closing, so that the stillness measured next comes from the closed screen and
  // not from stopped time.
  engine.time().timeScale = 1;
  processing.Close();
  EXPECT_NEAR(turn(15), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace dd
