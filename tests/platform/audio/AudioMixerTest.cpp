/*
 * Checks the group and snapshot rules of the audio mixer on plain numbers, with no sound played.
 * The fixture gives each test a fresh mixer with two groups under Master and a snapshot that
 * lowers one of them to 0.2. Tests set volumes or start a transition, push time through Update by
 * hand, then read back the group's own volume or its gain with Master multiplied in. Nothing moves
 * between Update calls, so the expected values follow from the seconds passed in.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dd {
namespace {

struct MixerFixture : ::testing::Test {
  // Must stay above the group ids: members are built in declaration order, and their initialisers
  // call AddGroup on it.
  AudioMixer mixer;
  int music = mixer.AddGroup("Music");
  int effects = mixer.AddGroup("Effects");
  AudioMixer::Snapshot quietMusic{"Game", {{"Music", 0.2f}, {"Effects", 1.0f}}};
};

TEST_F(MixerFixture, GroupsStartUnderMasterAndLookUpByName) {
  EXPECT_EQ(mixer.FindGroup("Master"), AudioMixer::kMaster);
  EXPECT_EQ(mixer.FindGroup("Music"), music);
  EXPECT_EQ(mixer.AddGroup("Music"), music);  // no duplicate
  EXPECT_EQ(mixer.FindGroup("Voice"), -1);
  mixer.SetGroupVolume(AudioMixer::kMaster, 0.5f);
  mixer.SetGroupVolume(music, 0.4f);
  // 0.4 for the group times 0.5 for Master gives 0.2, while GroupVolume would still report 0.4.
  EXPECT_FLOAT_EQ(mixer.GroupGain(music), 0.2f);
  EXPECT_FLOAT_EQ(mixer.GroupGain(99), 0.5f);  // unknown plays through Master
  mixer.SetGroupVolume(music, 7.0f);
  EXPECT_FLOAT_EQ(mixer.GroupVolume(music), 1.0f);
}

TEST_F(MixerFixture, ZeroOrBadTimeIsInstantAndNeverNaN) {
  for (float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                  std::numeric_limits<float>::infinity()}) {
    // Back to full volume on each pass, or the 0.2 left by the pass before would satisfy the check
    // without any transition.
    mixer.SetGroupVolume(music, 1.0f);
    mixer.TransitionTo(quietMusic, t);
    EXPECT_FALSE(mixer.isTransitioning()) << t;
    EXPECT_FLOAT_EQ(mixer.GroupVolume(music), 0.2f) << t;
    mixer.Update(0.016f);
    EXPECT_FLOAT_EQ(mixer.GroupVolume(music), 0.2f) << t;
  }
}

TEST_F(MixerFixture, TransitionIsLinearAndFinishesOnFrameTime) {
  mixer.TransitionTo(quietMusic, 2.0f);
  EXPECT_EQ(mixer.snapshotName(), "Game");
  mixer.Update(0.5f);
  // The way from 1.0 to 0.2 is 0.8 long and 0.5 s is a quarter of it: 1.0 - 0.2 = 0.8.
  EXPECT_NEAR(mixer.GroupVolume(music), 0.8f, 1e-5f);
  mixer.Update(0.5f);
  EXPECT_NEAR(mixer.GroupVolume(music), 0.6f, 1e-5f);
  // Bad frame times neither move it nor poison it.
  mixer.Update(std::numeric_limits<float>::quiet_NaN());
  mixer.Update(-3.0f);
  EXPECT_NEAR(mixer.GroupVolume(music), 0.6f, 1e-5f);
  // The caller passes unscaled time, so 60 frames of a paused game still get there.
  for (int i = 0; i < 70; ++i) mixer.Update(1.0f / 60.0f);
  // One second was left and 70 frames give about 1.17 s, so rounding in the frame times cannot
  // leave it just short.
  EXPECT_FALSE(mixer.isTransitioning());
  EXPECT_FLOAT_EQ(mixer.GroupVolume(music), 0.2f);
}

TEST_F(MixerFixture, NewTransitionStartsFromWhereGroupsAreAndSkipsUnnamedGroups) {
  mixer.SetGroupVolume(effects, 0.3f);
  AudioMixer::Snapshot onlyMusic{"Menu", {{"Music", 0.0f}, {"Nonexistent", 0.5f}}};
  mixer.TransitionTo(onlyMusic, 1.0f);
  mixer.Update(0.5f);
  EXPECT_NEAR(mixer.GroupVolume(music), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(mixer.GroupVolume(effects), 0.3f);
  mixer.TransitionTo(quietMusic, 1.0f);  // 0.5 -> 0.2 from here
  mixer.Update(0.5f);
  EXPECT_NEAR(mixer.GroupVolume(music), 0.35f, 1e-5f);
  // The second snapshot does name this group, so it sets out from its untouched 0.3: halfway to
  // 1.0 is 0.65.
  EXPECT_NEAR(mixer.GroupVolume(effects), 0.65f, 1e-5f);
  // Setting a group directly takes it out of the running transition.
  mixer.SetGroupVolume(music, 0.9f);
  mixer.Update(1.0f);
  EXPECT_FLOAT_EQ(mixer.GroupVolume(music), 0.9f);
  EXPECT_FLOAT_EQ(mixer.GroupVolume(effects), 1.0f);
}

TEST_F(MixerFixture, SnapshotsAreStoredByName) {
  mixer.AddSnapshot(quietMusic);
  mixer.AddSnapshot({"Game", {{"Music", 0.7f}}});  // replaces
  ASSERT_NE(mixer.FindSnapshot("Game"), nullptr);
  EXPECT_FLOAT_EQ(mixer.FindSnapshot("Game")->volumes[0].volume, 0.7f);
  EXPECT_EQ(mixer.FindSnapshot("Menu"), nullptr);
}

}  // namespace
}  // namespace dd
