#include "platform/audio/SoundSynth.h"

#include <cmath>
#include <future>

#include "platform/audio/SynthBuffer.h"

namespace dd {
namespace {

using Note = SynthBuffer::Note;
using Noise = SynthBuffer::Noise;
using Partial = SynthBuffer::Partial;
using Filter = SynthBuffer::Filter;

constexpr int kRate = SoundSynth::kEffectRate;

// Equal temperament, A4 = 440 Hz, MIDI numbering (60 = middle C).
float Midi(int note) { return 440.0f * std::exp2((note - 69) / 12.0f); }

// Struck metal: inharmonic partials whose upper ones die first.
std::vector<Partial> Bell(float decay) {
  return {
      {1.0f, 1.0f, decay}, {2.76f, 0.35f, decay * 0.45f}, {5.40f, 0.14f, decay * 0.25f}, {8.93f, 0.06f, decay * 0.15f}};
}
// Soft glass-like chime: mostly the fundamental and the octave.
std::vector<Partial> Chime(float decay) {
  return {{1.0f, 1.0f, decay}, {2.0f, 0.25f, decay * 0.5f}, {3.0f, 0.06f, decay * 0.3f}};
}
// Bright brass-like tone for fanfares.
std::vector<Partial> Brass() {
  return {{1, 1.0f, 0}, {2, 0.6f, 0}, {3, 0.4f, 0}, {4, 0.25f, 0}, {5, 0.15f, 0}, {6, 0.08f, 0}};
}
// Plucked string: harmonics that fade faster the higher they are.
std::vector<Partial> Pluck(float decay) {
  return {{1, 1.0f, decay}, {2, 0.45f, decay * 0.5f}, {3, 0.22f, decay * 0.33f}, {4, 0.1f, decay * 0.25f}};
}

Note Tone(float start, int midi, float duration, float amp, std::vector<Partial> partials, float attack = 0.003f,
          float release = 0.02f) {
  Note n;
  n.start = start;
  n.freq = Midi(midi);
  n.duration = duration;
  n.amp = amp;
  n.attack = attack;
  n.release = release;
  n.partials = std::move(partials);
  return n;
}

AudioClip::Ptr Finish(SynthBuffer& b, const char* name, float peak) {
  b.Normalize(peak);
  return b.ToClip(name);
}

AudioClip::Ptr NextTurn() {
  SynthBuffer b(kRate, 0.75f);
  b.AddNote(Tone(0.00f, 76, 0.45f, 0.5f, Chime(0.22f), 0.004f, 0.1f));   // E5
  b.AddNote(Tone(0.13f, 81, 0.60f, 0.5f, Chime(0.28f), 0.004f, 0.15f));  // A5
  return Finish(b, "NextTurn", 0.55f);
}

// A disc flicked by a finger: the snap of the strike, a hollow plastic body, a low thud.
AudioClip::Ptr Hit() {
  SynthBuffer b(kRate, 0.18f);
  b.AddNoise({0.0f, 0.012f, 1.0f, 0.0002f, 0.002f, 0.002f, Filter::Band, 3800, 0, 1.2f, 7});
  Note body{0.0f, 0.12f, 820.0f, 0.5f, 0.0005f, 0.025f, 0.01f, -0.8f, {{1, 1, 0}, {2.3f, 0.4f, 0.012f}}};
  b.AddNote(body);
  Note thud{0.0f, 0.17f, 170.0f, 0.7f, 0.001f, 0.045f, 0.02f, -1.5f, {{1, 1, 0}, {2, 0.2f, 0.02f}}};
  b.AddNote(thud);
  return Finish(b, "Hit", 0.85f);
}

AudioClip::Ptr Victory() {
  SynthBuffer b(kRate, 1.5f);
  const int arp[] = {72, 76, 79};  // C5 E5 G5, then the C major chord under C6
  for (int i = 0; i < 3; ++i) {
    Note n = Tone(i * 0.11f, arp[i], 0.16f, 0.35f, Brass(), 0.008f, 0.04f);
    n.decay = 0.3f;
    b.AddNote(n);
  }
  for (int m : {72, 76, 79, 84}) {
    Note n = Tone(0.33f, m, 1.1f, m == 84 ? 0.35f : 0.2f, Brass(), 0.01f, 0.35f);
    n.decay = 0.9f;
    b.AddNote(n);
  }
  return Finish(b, "Victory", 0.8f);
}

AudioClip::Ptr Select() {
  SynthBuffer b(kRate, 0.07f);
  b.AddNote({0.0f, 0.06f, 1250.0f, 0.6f, 0.001f, 0.018f, 0.01f, 0.0f, {{1, 1, 0}, {2, 0.15f, 0}}});
  b.AddNoise({0.0f, 0.004f, 0.4f, 0.0002f, 0.001f, 0.001f, Filter::High, 4000, 0, 1, 11});
  return Finish(b, "Select", 0.6f);
}

// The classic coin: a short low blip then a ringing high one, square-ish for shine.
AudioClip::Ptr Points() {
  SynthBuffer b(kRate, 0.5f);
  std::vector<Partial> square{{1, 1, 0}, {3, 0.3f, 0}, {5, 0.15f, 0}, {7, 0.07f, 0}};
  Note a = Tone(0.0f, 83, 0.075f, 0.4f, square, 0.002f, 0.01f);  // B5
  b.AddNote(a);
  Note c = Tone(0.07f, 88, 0.42f, 0.4f, square, 0.002f, 0.1f);  // E6
  c.decay = 0.14f;
  b.AddNote(c);
  return Finish(b, "Points", 0.6f);
}

AudioClip::Ptr Message() {
  SynthBuffer b(kRate, 0.75f);
  b.AddNote(Tone(0.00f, 79, 0.35f, 0.45f, Chime(0.18f), 0.012f, 0.12f));  // G5
  b.AddNote(Tone(0.17f, 84, 0.55f, 0.45f, Chime(0.25f), 0.012f, 0.2f));   // C6
  return Finish(b, "Message", 0.5f);
}

// "Ka": the drawer's metallic clunk. "Ching": a cluster of small bells.
AudioClip::Ptr Purchase() {
  SynthBuffer b(kRate, 0.85f);
  b.AddNoise({0.0f, 0.04f, 1.0f, 0.0005f, 0.008f, 0.01f, Filter::Band, 2200, 0, 3.0f, 21});
  b.AddNote({0.0f, 0.05f, 320.0f, 0.5f, 0.0005f, 0.012f, 0.01f, -1.0f, {{1, 1, 0}, {2.7f, 0.5f, 0}}});
  for (int m : {96, 100, 103}) {  // C7 E7 G7
    Note n = Tone(0.08f + (m - 96) * 0.003f, m, 0.75f, 0.35f, Bell(0.35f), 0.001f, 0.1f);
    b.AddNote(n);
  }
  b.AddNoise({0.08f, 0.4f, 0.25f, 0.001f, 0.12f, 0.1f, Filter::High, 7000, 0, 1, 22});
  return Finish(b, "Purchase", 0.8f);
}

AudioClip::Ptr PrizeReward() {
  SynthBuffer b(kRate, 1.2f);
  const int arp[] = {84, 88, 91, 96, 100, 103};  // C6 E6 G6 C7 E7 G7
  for (int i = 0; i < 6; ++i) b.AddNote(Tone(i * 0.065f, arp[i], 0.7f, 0.3f, Bell(0.25f + i * 0.03f), 0.001f, 0.2f));
  // Glitter: tiny high tinkles scattered over the tail.
  std::uint32_t r = 12345;
  for (int i = 0; i < 14; ++i) {
    r = r * 1664525u + 1013904223u;
    float when = 0.2f + (r >> 8) % 700 / 1000.0f;
    int midi = 100 + static_cast<int>((r >> 20) % 12);
    b.AddNote(Tone(when, midi, 0.15f, 0.08f, Chime(0.05f), 0.001f, 0.05f));
  }
  return Finish(b, "PrizeReward", 0.75f);
}

AudioClip::Ptr Feedback() {
  SynthBuffer b(kRate, 0.8f);
  b.AddNote(Tone(0.00f, 84, 0.45f, 0.45f, Bell(0.2f), 0.001f, 0.1f));   // C6
  b.AddNote(Tone(0.16f, 88, 0.62f, 0.45f, Bell(0.26f), 0.001f, 0.2f));  // E6
  return Finish(b, "Feedback", 0.6f);
}

AudioClip::Ptr MatchFound() {
  SynthBuffer b(kRate, 1.1f);
  // Rising alert sweep, two octaves in 0.35 s.
  b.AddNote({0.0f, 0.36f, 300.0f, 0.35f, 0.12f, 0.0f, 0.05f, 2.0f / 0.36f, {{1, 1, 0}, {2, 0.3f, 0}, {3, 0.12f, 0}}});
  b.AddNote(Tone(0.34f, 84, 0.75f, 0.4f, Bell(0.3f), 0.001f, 0.2f));  // C6
  b.AddNote(Tone(0.34f, 91, 0.75f, 0.3f, Bell(0.3f), 0.001f, 0.2f));  // G6
  return Finish(b, "MatchFound", 0.7f);
}

// A party popper: the pop, then paper bits crackling as they fly.
AudioClip::Ptr Confetti() {
  SynthBuffer b(kRate, 0.9f);
  b.AddNote({0.0f, 0.08f, 140.0f, 0.8f, 0.0005f, 0.02f, 0.01f, -2.0f, {{1, 1, 0}}});
  b.AddNoise({0.0f, 0.05f, 1.0f, 0.0003f, 0.012f, 0.01f, Filter::Band, 1500, 0, 0.8f, 31});
  std::uint32_t r = 777;
  float t = 0.04f;
  for (int i = 0; i < 40 && t < 0.85f; ++i) {
    r = r * 1664525u + 1013904223u;
    float amp = 0.25f + (r >> 24) / 512.0f;
    float cutoff = 2500.0f + static_cast<float>((r >> 12) % 5000);
    b.AddNoise({t, 0.004f, amp * (1.0f - t), 0.0001f, 0.0012f, 0.001f, Filter::High, cutoff, 0, 1, r | 1u});
    t += 0.006f + ((r >> 4) % 100) / 100.0f * 0.03f * (1.0f + t * 2.0f);  // thins out
  }
  return Finish(b, "Confetti", 0.8f);
}

// Hard discs meeting: a very short bright click with a small ring.
AudioClip::Ptr CheckerClick(int variant) {
  SynthBuffer b(kRate, 0.09f);
  float ring = 1900.0f + variant * 370.0f;
  b.AddNoise({0.0f, 0.006f, 1.0f, 0.0001f, 0.0012f, 0.001f, Filter::Band, 4200.0f + variant * 600, 0, 1.5f,
              static_cast<std::uint32_t>(40 + variant)});
  b.AddNote(
      {0.0f, 0.08f, ring, 0.35f, 0.0002f, 0.009f + variant * 0.002f, 0.01f, 0.0f, {{1, 1, 0}, {1.52f, 0.5f, 0.006f}}});
  b.AddNote({0.0f, 0.05f, 420.0f + variant * 40.0f, 0.3f, 0.0005f, 0.008f, 0.01f, 0.0f, {{1, 1, 0}}});
  return Finish(b, ("CheckerHit" + std::to_string(variant + 1)).c_str(), 0.85f);
}

// A disc against the wooden rail: lower, duller, more body than click.
AudioClip::Ptr RailKnock(int variant) {
  SynthBuffer b(kRate, 0.2f);
  b.AddNoise({0.0f, 0.012f, 0.6f, 0.0003f, 0.003f, 0.004f, Filter::Low, 1200.0f + variant * 200, 0, 0.9f,
              static_cast<std::uint32_t>(60 + variant)});
  b.AddNote(
      {0.0f, 0.18f, 150.0f + variant * 18.0f, 0.8f, 0.001f, 0.05f, 0.03f, -0.7f, {{1, 1, 0}, {2.1f, 0.25f, 0.02f}}});
  b.AddNote({0.0f, 0.08f, 520.0f + variant * 60.0f, 0.35f, 0.0005f, 0.018f, 0.02f, 0.0f, {{1, 1, 0}}});
  return Finish(b, ("RailHit" + std::to_string(variant + 1)).c_str(), 0.8f);
}

// One plastic die corner on the table.
void Clack(SynthBuffer& b, float when, float amp, int variant) {
  b.AddNoise({when, 0.008f, amp, 0.0001f, 0.0015f, 0.002f, Filter::Band, 3000.0f + variant * 450, 0, 1.3f,
              static_cast<std::uint32_t>(90 + variant)});
  b.AddNote({when,
             0.05f,
             1100.0f + variant * 130.0f,
             amp * 0.4f,
             0.0003f,
             0.01f,
             0.01f,
             0.0f,
             {{1, 1, 0}, {2.4f, 0.4f, 0.005f}}});
}

AudioClip::Ptr DiceRoll() {
  SynthBuffer b(kRate, 0.8f);
  float t = 0.0f, gap = 0.11f, amp = 1.0f;
  for (int i = 0; i < 9; ++i) {  // bounces come faster and softer as the die settles
    Clack(b, t, amp, i % 5);
    t += gap;
    gap *= 0.78f;
    amp *= 0.8f;
  }
  return Finish(b, "DiceRoll", 0.8f);
}

AudioClip::Ptr DiceClack(int variant) {
  SynthBuffer b(kRate, 0.07f);
  Clack(b, 0.0f, 1.0f, variant * 2);
  return Finish(b, ("DiceClack" + std::to_string(variant + 1)).c_str(), 0.8f);
}

// Air rushing past: band-passed noise whose centre rises then falls, swelling in the middle.
AudioClip::Ptr Whoosh() {
  SynthBuffer b(kRate, 0.55f);
  b.AddNoise({0.0f, 0.28f, 1.0f, 0.25f, 0.0f, 0.02f, Filter::Band, 350, 1600, 1.6f, 71});
  b.AddNoise({0.26f, 0.28f, 1.0f, 0.01f, 0.09f, 0.05f, Filter::Band, 1600, 400, 1.6f, 72});
  return Finish(b, "CameraWhoosh", 0.6f);
}

AudioClip::Ptr Click() {
  SynthBuffer b(kRate, 0.04f);
  b.AddNoise({0.0f, 0.003f, 0.8f, 0.0001f, 0.0008f, 0.001f, Filter::Band, 5000, 0, 1, 81});
  b.AddNote({0.0f, 0.03f, 2000.0f, 0.4f, 0.0002f, 0.005f, 0.005f, 0.0f, {{1, 1, 0}}});
  return Finish(b, "UiClick", 0.6f);
}

// --- music: 8 bars in C major, Cmaj7 | Am7 | Fmaj7 | G, two bars each -------------

constexpr float kBeat = 60.0f / SoundSynth::kMusicBpm;

// Pads and bass hold nothing above ~1.5 kHz, so they are drawn at a quarter of the
// effect rate: a quarter of the work, and synthesis stays fast at start-up.
constexpr int kLowRate = SoundSynth::kMusicRate / 2;

AudioClip::Ptr Pads(int frames) {
  SynthBuffer b(kLowRate, frames / 2, true);
  const int chords[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 67}};
  const std::vector<Partial> warm{{1, 1, 0}, {1.004f, 0.6f, 0}, {2, 0.3f, 0}, {2.006f, 0.2f, 0}, {3, 0.1f, 0}};
  for (int c = 0; c < 4; ++c) {
    for (int m : chords[c]) {
      // Each chord swells in and overlaps the next by a second; the last one wraps round
      // into the first bar, so the loop point is inaudible.
      b.AddNote(Tone(c * 8 * kBeat, m, 8 * kBeat + 1.0f, 0.1f, warm, 1.2f, 1.6f));
    }
  }
  return Finish(b, "MusicPads", 0.32f);
}

AudioClip::Ptr Bass(int frames) {
  SynthBuffer b(kLowRate, frames / 2, true);
  const int roots[4] = {36, 33, 29, 31};  // C2 A1 F1 G1
  for (int bar = 0; bar < 8; ++bar) {
    int root = roots[bar / 2];
    for (int half = 0; half < 2; ++half) {
      int m = half == 1 && bar % 2 == 1 ? root + 7 : root;  // a fifth on the way out
      Note n = Tone((bar * 4 + half * 2) * kBeat, m, 2 * kBeat, 0.5f, {{1, 1, 0}, {2, 0.35f, 0.5f}, {3, 0.12f, 0.3f}},
                    0.012f, 0.08f);
      n.decay = 1.1f;
      b.AddNote(n);
    }
  }
  return Finish(b, "MusicBass", 0.36f);
}

AudioClip::Ptr Melody(int frames) {
  SynthBuffer b(SoundSynth::kMusicRate, frames, true);
  struct Step {
    float beat;
    int midi;
  };
  const Step tune[] = {
      {0, 67},  {1, 72},  {2, 76},  {3.5f, 74}, {4, 76},  {5.5f, 79},   // C
      {8, 81},  {9, 79},  {10, 76}, {11, 72},   {12, 74}, {13.5f, 76},  // Am
      {16, 77}, {17, 76}, {18, 72}, {19, 69},   {20, 72}, {21.5f, 74},  // F
      {24, 71}, {25, 74}, {26, 79}, {27, 77},   {28, 76}, {29.5f, 74},  // G
  };
  for (const Step& s : tune) {
    Note n = Tone(s.beat * kBeat, s.midi, 1.6f, 0.3f, Pluck(0.45f), 0.004f, 0.3f);
    n.decay = 0.6f;
    b.AddNote(n);
  }
  return Finish(b, "MusicMelody", 0.3f);
}

}  // namespace

const std::array<std::string_view, 11>& SoundSynth::GameSoundNames() {
  static const std::array<std::string_view, 11> names{"NextTurn", "Hit",        "Victory",  "Select",
                                                      "Points",   "Message",    "Purchase", "PrizeReward",
                                                      "Feedback", "MatchFound", "Confetti"};
  return names;
}

std::vector<AudioClip::Ptr> SoundSynth::GameSounds() {
  return {NextTurn(), Hit(),         Victory(),  Select(),     Points(),  Message(),
          Purchase(), PrizeReward(), Feedback(), MatchFound(), Confetti()};
}

std::vector<AudioClip::Ptr> SoundSynth::CheckerHits() {
  return {CheckerClick(0), CheckerClick(1), CheckerClick(2), CheckerClick(3)};
}

std::vector<AudioClip::Ptr> SoundSynth::RailHits() { return {RailKnock(0), RailKnock(1), RailKnock(2)}; }

std::vector<AudioClip::Ptr> SoundSynth::DiceSounds() { return {DiceRoll(), DiceClack(0), DiceClack(1)}; }

AudioClip::Ptr SoundSynth::CameraWhoosh() { return Whoosh(); }

AudioClip::Ptr SoundSynth::UiClick() { return Click(); }

std::vector<AudioClip::Ptr> SoundSynth::MusicLayers() {
  // A whole number of frames per beat at this rate and tempo, so bars stay on the grid.
  const int frames = static_cast<int>(std::lround(kMusicBeats * kBeat * kMusicRate));
  // Layers are independent: draw them on separate cores (start-up time is what counts).
  auto pads = std::async(std::launch::async, [frames] { return Pads(frames); });
  auto bass = std::async(std::launch::async, [frames] { return Bass(frames); });
  auto melody = Melody(frames);
  return {pads.get(), bass.get(), melody};
}

std::vector<AudioClip::Ptr> SoundSynth::SilentMusicLayers() {
  const int frames = static_cast<int>(std::lround(kMusicBeats * kBeat * kMusicRate));
  auto silence = [](const char* name, int rate, int count) {
    return AudioClip::Make(name, rate, 1, std::vector<float>(static_cast<size_t>(count), 0.0f));
  };
  return {silence("MusicPads", kLowRate, frames / 2), silence("MusicBass", kLowRate, frames / 2),
          silence("MusicMelody", kMusicRate, frames)};
}

std::map<std::string, AudioClip::Ptr> SoundSynth::All() {
  // The music is most of the work: draw it on other cores meanwhile.
  auto music = std::async(std::launch::async, [] { return MusicLayers(); });
  std::map<std::string, AudioClip::Ptr> all;
  auto add = [&](const std::vector<AudioClip::Ptr>& clips) {
    for (const auto& c : clips) all[c->name()] = c;
  };
  add(GameSounds());
  add(CheckerHits());
  add(RailHits());
  add(DiceSounds());
  add({CameraWhoosh(), UiClick()});
  add(music.get());
  return all;
}

}  // namespace dd
