// Start-up cost of synthesizing the game's sounds, and of pitch resampling at play time.
#include <benchmark/benchmark.h>

#include "audio_text/SoundBank.h"
#include "platform/audio/ResampleCache.h"
#include "platform/audio/SoundSynth.h"

namespace {

void BM_GameSounds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dd::SoundSynth::GameSounds());
}
BENCHMARK(BM_GameSounds)->Unit(benchmark::kMillisecond);

void BM_Effects(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(dd::SoundSynth::CheckerHits());
    benchmark::DoNotOptimize(dd::SoundSynth::RailHits());
    benchmark::DoNotOptimize(dd::SoundSynth::DiceSounds());
    benchmark::DoNotOptimize(dd::SoundSynth::CameraWhoosh());
    benchmark::DoNotOptimize(dd::SoundSynth::UiClick());
  }
}
BENCHMARK(BM_Effects)->Unit(benchmark::kMillisecond);

void BM_MusicLayers(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dd::SoundSynth::MusicLayers());
}
BENCHMARK(BM_MusicLayers)->Unit(benchmark::kMillisecond);

// Everything the game synthesizes at start-up, once.
void BM_AllAtStartUp(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dd::SoundSynth::All());
}
BENCHMARK(BM_AllAtStartUp)->Unit(benchmark::kMillisecond);

// The same as the game's sound bank makes it, the way the game waits for it.
void BM_SoundBankAtStartUp(benchmark::State& state) {
  // With the music waited for: all the work there is, wherever it runs.
  for (auto _ : state) benchmark::DoNotOptimize(dd::SoundBank::Synthesize(true).musicLayers.get());
}
BENCHMARK(BM_SoundBankAtStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new random pitch for an impact: resampling one short clip (the cost of a cache miss).
void BM_ResampleImpact(benchmark::State& state) {
  auto clip = dd::SoundSynth::CheckerHits()[0];
  for (auto _ : state) benchmark::DoNotOptimize(dd::ResampleCache::Resample(*clip, 1.07f, 44100, false));
}
BENCHMARK(BM_ResampleImpact)->Unit(benchmark::kMicrosecond);

// The first play of a music layer: resampling 21 s from 22050 to 44100 Hz.
void BM_ResampleMusicLayer(benchmark::State& state) {
  auto clip = dd::SoundSynth::MusicLayers()[0];
  for (auto _ : state) benchmark::DoNotOptimize(dd::ResampleCache::Resample(*clip, 1.0f, 44100, true));
}
BENCHMARK(BM_ResampleMusicLayer)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
