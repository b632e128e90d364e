/*
 * Runs SoundManager inside a real Engine to check how it is found or created, how its sound and
 * music switches are stored and applied, how it picks sources for game sounds and how it moves
 * mixer snapshots. SoundHarness installs the sound on a silent device; the first Find then creates
 * the manager, which reads the stored switches and starts the music fade if music is on. After
 * that, tests advance engine and device together through Step and read the result as gain at the
 * device. Stored preferences therefore have to be filled before that first Find.
 */
#include "audio_text/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio_text/SoundBank.h"
#include "audio_text/SoundSetup.h"
#include "audio_text/SoundTrack.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/storage/MemoryPreferences.h"

namespace dd {
namespace {

using Sound = SoundManager::Sound;

// One engine with the game's sound installed on a silent device, paused unless a test
// says otherwise: music fades and mixer moves must run on unscaled time alone.
struct SoundHarness {
  // The store is provided before anything can create the manager, because the switches are read
  // from it at that point. A null store leaves the service out altogether, which is how the
  // session-only case is set up.
  explicit SoundHarness(std::shared_ptr<MemoryPreferences> store = std::make_shared<MemoryPreferences>())
      : prefs(std::move(store)) {
    if (prefs) engine.services().Provide<PreferencesStore>(prefs.get());
    InstallSound(engine, device);
    engine.SetTimeScale(0.0f);
  }
  // May create the manager as a side effect, and so start the music; the fade's clock begins with
  // the first call.
  SoundManager& Find() {
    SoundManager* m = SoundManager::Find(engine);
    EXPECT_NE(m, nullptr);
    return *m;
  }
  SoundTrack& Track() { return *Find().soundTrack; }
  void Step(float seconds, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The engine goes first, so volumes set by a fade in this frame are in place before playback
      // advances.
      engine.Frame(seconds);
      device.Update(seconds);
    }
  }
  float Heard(const AudioSource& s) const { return device.VoiceGain(s); }
  // An empty track counts as not playing; otherwise a loop over no layers would report music.
  bool MusicPlaying() {
    for (auto& s : Track().sources)
      if (!s->isPlaying()) return false;
    return !Track().sources.empty();
  }

  // Shared so that a test can hand the same store to a second harness after the first is gone.
  std::shared_ptr<MemoryPreferences> prefs;
  SilentAudioDevice device;
  std::vector<std::string> lines;
  // Declared last so that it is destroyed first: the engine is given a raw pointer to the store,
  // uses the device and logs into lines, and all three must outlive it.
  Engine engine{Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) {
                                  lines.push_back(l);
                                }}};
};

// ---- finding the service ----------------------------------------------------------

TEST(SoundManagerFind, CreatesOnePersistentInstanceFromTheTemplate) {
  SoundHarness h;
  ASSERT_EQ(h.engine.FindObjectOfType<SoundManager>(), nullptr);
  SoundManager& m = h.Find();
  EXPECT_EQ(m.gameObject().name(), "SoundManager");
  EXPECT_TRUE(m.gameObject().persistent());
  EXPECT_EQ(&h.Find(), &m);
  EXPECT_EQ(h.engine.FindObjectsOfType<SoundManager>().size(), 1u);
  // The template carries what the game plays: every game sound and the music layers.
  EXPECT_EQ(m.clips.size(), static_cast<size_t>(SoundManager::kSoundCount));
  EXPECT_FALSE(m.audioSources.empty());
  ASSERT_NE(m.soundTrack.get(), nullptr);
  EXPECT_EQ(m.soundTrack->sources.size(), h.engine.services().Get<SoundBank>()->musicLayers.get().size());
  EXPECT_EQ(m.audioMixer, &h.device.mixer());
}

TEST(SoundManagerFind, SurvivesASceneReloadAsTheSameInstance) {
  SoundHarness h;
  h.engine.scenes().AddScene("Boot", [](Engine&) {});
  h.engine.scenes().AddScene("Game", [](Engine& e) { e.CreateGameObject("Table"); });
  h.engine.scenes().LoadSceneAsync(1);
  h.Step(0.1f);
  SoundManager& m = h.Find();
  GameObject* table = h.engine.Find("Table");
  ASSERT_NE(table, nullptr);
  // The Ref turns false once its object is destroyed, which a raw pointer could not show.
  Ref<GameObject> tableRef(table);

  h.engine.scenes().LoadSceneAsync(1);
  h.Step(0.1f);
  EXPECT_FALSE(tableRef);  // the scene really was replaced
  EXPECT_EQ(&h.Find(), &m);
  EXPECT_EQ(h.engine.FindObjectsOfType<SoundManager>().size(), 1u);
  EXPECT_TRUE(h.MusicPlaying());
}

TEST(SoundManagerFind, UsesAnInstanceAlreadyInTheScene) {
  SoundHarness h;
  SoundManager& placed = h.engine.CreateGameObject("Audio").AddComponent<SoundManager>();
  EXPECT_EQ(&h.Find(), &placed);
  EXPECT_EQ(h.engine.FindObjectsOfType<SoundManager>().size(), 1u);
}

TEST(SoundManagerFind, IsNoneWithoutInstanceOrTemplate) {
  std::vector<std::string> lines;
  // Without InstallSound this engine has no template to build a manager from.
  Engine engine(Engine::Options{.seed = 1, .logSink = [&](Log::Level, const std::string& l) { lines.push_back(l); }});
  EXPECT_EQ(SoundManager::Find(engine), nullptr);
  EXPECT_FALSE(lines.empty());
}

// ---- the two switches -------------------------------------------------------------

TEST(SoundManagerSwitches, StoredValuesReadAsOnUnlessZeroOrLess) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // The rule is stored > 0: 5 counts as on and -2 as off, while an absent key defaults to on.
  const Case cases[] = {{std::nullopt, true}, {1, true}, {5, true}, {0, false}, {-2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    auto prefs = std::make_shared<MemoryPreferences>();
    if (c.stored) {
      prefs->SetInt(SoundManager::SOUND_KEY, *c.stored);
      prefs->SetInt(SoundManager::MUSIC_KEY, *c.stored);
    }
    SoundHarness h(prefs);
    SoundManager& m = h.Find();
    EXPECT_EQ(m.sound(), c.on);
    EXPECT_EQ(m.music(), c.on);
    EXPECT_FLOAT_EQ(h.device.masterVolume(), c.on ? 1.0f : 0.0f);
    EXPECT_EQ(h.MusicPlaying(), c.on);
  }
}

TEST(SoundManagerSwitches, PersistAcrossEnginesAndAreNotFlushedEachTime) {
  auto prefs = std::make_shared<MemoryPreferences>();
  {
    SoundHarness h(prefs);
    SoundManager& m = h.Find();
    m.SetEnableSound(false);
    m.SetEnableMusic(false);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(prefs->GetInt(SoundManager::SOUND_KEY, -1), 0);
    EXPECT_EQ(prefs->GetInt(SoundManager::MUSIC_KEY, -1), 0);
    EXPECT_EQ(prefs->flushCount(), 0);  // written at once, saved with the store
  }
  SoundHarness again(prefs);
  SoundManager& m = again.Find();
  EXPECT_FALSE(m.sound());
  EXPECT_FALSE(m.music());
  EXPECT_FLOAT_EQ(again.device.masterVolume(), 0.0f);
  EXPECT_FALSE(again.MusicPlaying());
  m.SetEnableSound(true);
  EXPECT_EQ(prefs->GetInt(SoundManager::SOUND_KEY, -1), 1);
  EXPECT_FLOAT_EQ(again.device.masterVolume(), 1.0f);
}

TEST(SoundManagerSwitches, WithoutAStoreTheyStartOnAndHoldForTheSession) {
  SoundHarness h(nullptr);
  SoundManager& m = h.Find();
  EXPECT_TRUE(m.sound());
  EXPECT_TRUE(m.music());
  m.SetEnableMusic(false);
  EXPECT_FALSE(m.music());
  EXPECT_TRUE(m.sound());
}

TEST(SoundManagerSwitches, TheThreeWayOptionMapsOntoBothSwitches) {
  struct Case {
    int option;
    bool sound, music;
    int reads;
  };
  // Options outside 0 to 2 are clamped: -1 reads back as 0 and 7 as 2. The manager is kept between
  // cases, so each later one also tests the change from the previous state.
  const Case cases[] = {{0, false, false, 0}, {1, true, false, 1}, {2, true, true, 2},
                        {-1, false, false, 0}, {7, true, true, 2}};
  SoundHarness h;
  SoundManager& m = h.Find();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    m.SetSoundOption(c.option);
    EXPECT_EQ(m.sound(), c.sound);
    EXPECT_EQ(m.music(), c.music);
    EXPECT_EQ(m.soundOption(), c.reads);
    EXPECT_FLOAT_EQ(h.device.masterVolume(), c.sound ? 1.0f : 0.0f);
  }
}

// ---- music ------------------------------------------------------------------------

TEST(SoundManagerMusic, FirstRunFadesTheMusicInFromSilenceWhilePaused) {
  SoundHarness h;
  SoundTrack& track = h.Track();
  ASSERT_FLOAT_EQ(track.fadeTime, 2.0f);
  EXPECT_EQ(track.stage(), SoundTrack::Stage::FadeIn);
  EXPECT_FLOAT_EQ(track.level(), 0.0f);
  float last = 0.0f;
  for (int i = 0; i < 10; ++i) {
    h.Step(0.1f);
    EXPECT_GT(track.level(), last);
    last = track.level();
  }
  // Ten steps of 0.1 s are 1 s of the 2 s fade, hence level 0.5.
  EXPECT_NEAR(last, 0.5f, 1e-4f);
  h.Step(0.1f, 10);
  EXPECT_EQ(track.stage(), SoundTrack::Stage::None);
  EXPECT_FLOAT_EQ(h.Heard(*track.sources[0]), 1.0f);
}

TEST(SoundManagerMusic, EffectsOnlyFadesTheMusicOutAndKeepsEffectsAudible) {
  SoundHarness h;
  SoundManager& m = h.Find();
  // Four half seconds complete the 2 s fade in, so the fade out below starts from full level.
  h.Step(0.5f, 4);
  ASSERT_EQ(h.Track().stage(), SoundTrack::Stage::None);

  m.SetSoundOption(1);
  h.Step(1.0f);
  EXPECT_TRUE(h.MusicPlaying());
  EXPECT_NEAR(h.Track().level(), 0.5f, 1e-4f);
  h.Step(1.0f);
  EXPECT_FALSE(h.MusicPlaying());

  m.PlaySound(Sound::Hit);
  // The index starts at 0 and moves on before playing, so the first sound uses source 1.
  EXPECT_GT(h.Heard(*m.audioSources[1]), 0.0f);
}

TEST(SoundManagerMusic, AllOffSilencesAtOnceEvenMidFade) {
  SoundHarness h;
  SoundManager& m = h.Find();
  h.Step(0.5f);  // a quarter into the fade in
  ASSERT_GT(h.Heard(*h.Track().sources[0]), 0.0f);

  m.SetSoundOption(0);
  // No frame has run since the switch: the silence comes from the master volume, not from the
  // fade.
  for (auto& s : h.Track().sources) EXPECT_FLOAT_EQ(h.Heard(*s), 0.0f);
  m.PlaySound(Sound::Victory);
  EXPECT_TRUE(m.audioSources[1]->isPlaying());
  EXPECT_FLOAT_EQ(h.Heard(*m.audioSources[1]), 0.0f);
  h.Step(0.25f);  // the music still fading out stays silent
  for (auto& s : h.Track().sources) EXPECT_FLOAT_EQ(h.Heard(*s), 0.0f);
}

TEST(SoundManagerMusic, WithoutATrackTheMusicSwitchIsOnlyStored) {
  SoundHarness h;
  SoundManager& m = h.Find();
  SoundTrack* track = m.soundTrack.get();
  // Finishing the fade in first means that a stage of None later shows the track was left alone.
  h.Step(0.5f, 4);
  m.soundTrack = nullptr;
  m.SetEnableMusic(false);
  EXPECT_FALSE(m.music());
  EXPECT_EQ(track->stage(), SoundTrack::Stage::None);
  EXPECT_TRUE(track->sources[0]->isPlaying());
}

// ---- game sounds ------------------------------------------------------------------

TEST(SoundManagerPlaySound, RotatesFromTheSecondSourceAndCutsOffTheOldest) {
  SoundHarness h;
  SoundManager& m = h.Find();
  m.audioSources.clear();
  for (int i = 0; i < 3; ++i) m.audioSources.push_back(h.device.CreateSource());
  auto clipOf = [&](int i) { return m.audioSources[static_cast<size_t>(i)]->clip()->name(); };

  m.PlaySound(Sound::Hit);
  EXPECT_EQ(m.audioSourceIndex(), 1);
  EXPECT_EQ(clipOf(1), "Hit");
  m.PlaySound(Sound::Victory);
  m.PlaySound(Sound::Select);
  EXPECT_EQ(clipOf(2), "Victory");
  EXPECT_EQ(clipOf(0), "Select");
  // The order so far was 1, 2, 0, so the fourth sound comes back to source 1 and replaces Hit.
  m.PlaySound(Sound::Points);
  EXPECT_EQ(clipOf(1), "Points");  // the first sound gave way
  for (auto& s : m.audioSources) EXPECT_TRUE(s->isPlaying());
}

TEST(SoundManagerPlaySound, OneSourcePoolUsesItEveryTimeAndRestartsIt) {
  SoundHarness h;
  SoundManager& m = h.Find();
  m.audioSources.clear();
  m.audioSources.push_back(h.device.CreateSource());
  m.PlaySound(Sound::Victory);
  EXPECT_EQ(m.audioSourceIndex(), 0);
  // 0.9 + 0.5 = 1.4 clip lengths pass in total, so without a restart the source would have ended
  // before the last check.
  h.Step(m.clips[static_cast<size_t>(Sound::Victory)]->length() * 0.9f);
  m.PlaySound(Sound::Victory);
  h.Step(m.clips[static_cast<size_t>(Sound::Victory)]->length() * 0.5f);
  EXPECT_TRUE(m.audioSources[0]->isPlaying());  // restarted from its start, not resumed
}

TEST(SoundManagerPlaySound, EachSoundPlaysItsOwnClip) {
  SoundHarness h;
  SoundManager& m = h.Find();
  // Kept in the order of the Sound values, since sound i is expected to play names[i].
  const char* names[] = {"NextTurn", "Hit",      "Victory",     "Select",   "Points",    "Message",
                         "Purchase", "PrizeReward", "Feedback", "MatchFound", "Confetti"};
  for (int i = 0; i < SoundManager::kSoundCount; ++i) {
    m.PlaySound(static_cast<Sound>(i));
    EXPECT_EQ(m.audioSources[static_cast<size_t>(m.audioSourceIndex())]->clip()->name(), names[i]);
  }
}

TEST(SoundManagerPlaySound, AnEmptyPoolOrMissingClipIsReportedNotACrash) {
  SoundHarness h;
  SoundManager& m = h.Find();
  int before = m.audioSourceIndex();
  // Two clips leave Confetti, sound 10, without one but keep Hit, sound 1, so the second report
  // can be blamed on the empty pool.
  m.clips.resize(2);
  m.PlaySound(Sound::Confetti);
  // A missing clip is noticed before the rotation moves, so no source is used up.
  EXPECT_EQ(m.audioSourceIndex(), before);
  for (auto& s : m.audioSources) EXPECT_FALSE(s->isPlaying());
  m.audioSources.clear();
  m.PlaySound(Sound::Hit);
  ASSERT_GE(h.lines.size(), 2u);
  EXPECT_NE(h.lines[h.lines.size() - 2].find("no clip for sound 10"), std::string::npos);
  EXPECT_NE(h.lines.back().find("no audio sources"), std::string::npos);
}

// ---- mixer snapshots --------------------------------------------------------------

TEST(SoundManagerSnapshots, MoveOverUnscaledTimeAndZeroIsInstant) {
  SoundHarness h;
  SoundManager& m = h.Find();
  AudioMixer& mixer = h.device.mixer();
  int music = mixer.FindGroup(SoundNames::kMusicGroup);
  ASSERT_GE(music, 0);
  // The first volume of each snapshot is taken as the music group's, which the comparisons with
  // GroupVolume(music) rely on.
  const float menu = mixer.FindSnapshot(SoundNames::kMenuSnapshot)->volumes[0].volume;
  const float game = mixer.FindSnapshot(SoundNames::kGameSnapshot)->volumes[0].volume;
  // Equal volumes would let the checks pass without the mix moving.
  ASSERT_NE(menu, game);

  m.snapshotTransitionTime = 0.0f;
  m.SetMenuSnapshot();
  EXPECT_EQ(mixer.snapshotName(), SoundNames::kMenuSnapshot);
  EXPECT_FALSE(mixer.isTransitioning());
  EXPECT_FLOAT_EQ(mixer.GroupVolume(music), menu);

  m.snapshotTransitionTime = 2.0f;
  m.SetGameSnapshot();
  h.Step(1.0f);  // paused game, unscaled time moves the mix
  // After 1 s of the 2 s transition the volume lies halfway between the two snapshots.
  EXPECT_NEAR(mixer.GroupVolume(music), (menu + game) / 2, 1e-4f);
  h.Step(1.0f);
  EXPECT_FALSE(mixer.isTransitioning());
  EXPECT_FLOAT_EQ(mixer.GroupVolume(music), game);
  EXPECT_FALSE(std::isnan(mixer.GroupGain(music)));
}

}  // namespace
}  // namespace dd
