/*
 * Plays sources on mixer channels, each paired with a ChannelSlot that owns the sample buffer
 * being read. TryOpen loads the library, starts SDL audio, opens the device and builds the Impl,
 * undoing the SDL start if a later step fails. A source and a slot are linked by a token that
 * changes with each start, so a source cannot act on a channel that has since gone to another. The
 * mixer's output thread calls PostMix, which shares only the Capture with the game thread, under
 * its mutex.
 */
#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/MixerLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace dd {
namespace {

constexpr SDL_AudioDeviceID kMaxProbedDevice = 32;

// SDL_mixer volumes run from 0 to 128, so a gain of 0.5 becomes 64.
int MixVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

// A channel's chunk points into the buffer it holds, so both live here, at a fixed
// address (SDL_mixer keeps the chunk pointer while the channel plays).
struct ChannelSlot {
  Mix_Chunk chunk{};
  ResampleCache::PcmPtr pcm;
  std::uint64_t token = 0;
};

struct Capture {
  std::mutex mutex;
  std::vector<float> samples;
  std::size_t maxSamples = 0;
  bool on = false;
};

struct SdlAudioDevice::Impl {
  std::unique_ptr<MixerLibrary> mix;
  SDL_AudioDeviceID deviceId = 0;  // 0 when it could not be found: no lock, see LockOutput
  std::vector<std::unique_ptr<ChannelSlot>> slots;
  Capture capture;
};

namespace {

// Runs on SDL's audio thread for each mixed buffer. The mutex is held while copying, so the
// capture methods should hold it only briefly or the output may stall.
void PostMix(void* userdata, Uint8* stream, int len) {
  auto* cap = static_cast<Capture*>(userdata);
  std::lock_guard lock(cap->mutex);
  if (!cap->on) return;
  const auto* s = reinterpret_cast<const Sint16*>(stream);
  std::size_t n = static_cast<std::size_t>(len) / sizeof(Sint16);
  // Takes only what still fits: with a limit of 100 and 90 held, 10 more go in. The inner min
  // keeps the unsigned subtraction from wrapping.
  n = std::min(n, cap->maxSamples - std::min(cap->maxSamples, cap->samples.size()));
  for (std::size_t i = 0; i < n; ++i) cap->samples.push_back(s[i] / 32768.0f);
}

// SDL_mixer does not say which SDL device it opened, and the audio lock is per device:
// find the one that appeared while it opened.
std::vector<bool> OpenDevices() {
  std::vector<bool> open(kMaxProbedDevice + 1, false);
  for (SDL_AudioDeviceID id = 1; id <= kMaxProbedDevice; ++id)
    open[id] = SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED;
  return open;
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::TryOpen(std::string* why, const std::string& mixerLibrary) {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  std::string error;
  std::unique_ptr<MixerLibrary> mix = MixerLibrary::Open(mixerLibrary, &error);
  if (!mix) return fail("no mixer: " + error);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  int freq = 0, chans = 0;
  Uint16 fmt = 0;
  // A nonzero result means the mixer is already open. Opening it again would share that device and
  // its post-mix hook, so the subsystem reference taken above is given back instead.
  if (mix->QuerySpec(&freq, &fmt, &chans) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("the mixer is already in use in this process");
  }
  auto before = OpenDevices();
  // No format changes allowed: SDL converts for the hardware, and our buffers can
  // always be 16-bit stereo at kRate.
  if (mix->OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
    // Copied before the subsystem shuts down, because the message lives in SDL's own buffer, which
    // later calls can overwrite.
    std::string err = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(err);
  }
  auto impl = std::make_unique<Impl>();
  impl->mix = std::move(mix);
  auto after = OpenDevices();
  for (SDL_AudioDeviceID id = 1; id <= kMaxProbedDevice; ++id)
    if (after[id] && !before[id]) impl->deviceId = id;
  // Channel numbers index slots directly, so both must always grow by the same amount.
  impl->mix->AllocateChannels(kInitialChannels);
  for (int i = 0; i < kInitialChannels; ++i) impl->slots.push_back(std::make_unique<ChannelSlot>());
  impl->mix->SetPostMix(PostMix, &impl->capture);
  return std::make_unique<SdlAudioDevice>(std::move(impl));
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), cache_(kRate) {}

SdlAudioDevice::~SdlAudioDevice() {
  // Channels stop and the hook is removed before the members are destroyed, because the output
  // thread reads the slots' buffers and writes to the Capture inside impl_.
  impl_->mix->HaltChannel(-1);
  impl_->mix->SetPostMix(nullptr, nullptr);
  impl_->mix->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::channelCount() const { return static_cast<int>(impl_->slots.size()); }

bool SdlAudioDevice::OwnsChannel(const AudioSource& source) const {
  const auto& v = VoiceOf(source);
  // A sound that ended by itself keeps its token until the slot is reused, so owning a channel
  // does not mean it is playing; VoicePlaying asks the mixer as well.
  return v.slot >= 0 && v.slot < channelCount() && impl_->slots[v.slot]->token == v.token;
}

int SdlAudioDevice::FreeChannel() {
  for (int i = 0; i < channelCount(); ++i)
    if (!impl_->mix->Playing(i)) return i;
  // All busy: double the channels rather than cut a sound off.
  int old = channelCount();
  // Existing channels keep their numbers and go on playing. From 32 busy channels this makes 64
  // and returns 32, the first new one.
  impl_->mix->AllocateChannels(old * 2);
  for (int i = old; i < old * 2; ++i) impl_->slots.push_back(std::make_unique<ChannelSlot>());
  return old;
}

void SdlAudioDevice::StartVoice(AudioSource& source, float gain) {
  auto pcm = cache_.Get(source.clip(), PitchOf(source), LoopOf(source));
  if (!pcm || pcm->frames == 0) return;
  int ch = FreeChannel();
  ChannelSlot& slot = *impl_->slots[ch];
  // The channel is idle, so the output thread no longer reads the old buffer.
  slot.pcm = std::move(pcm);
  // Zero marks the samples as not owned by the chunk; slot.pcm owns them.
  slot.chunk.allocated = 0;
  slot.chunk.abuf = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(slot.pcm->samples.data()));
  slot.chunk.alen = static_cast<Uint32>(slot.pcm->samples.size() * sizeof(std::int16_t));
  slot.chunk.volume = MIX_MAX_VOLUME;
  // Set before playback starts, so the first buffer is not mixed at the volume left by the
  // channel's previous sound.
  impl_->mix->Volume(ch, MixVolume(gain));
  // A loop count of -1 repeats forever and 0 plays once; the last -1 sets no time limit.
  if (impl_->mix->PlayChannelTimed(ch, &slot.chunk, LoopOf(source) ? -1 : 0, -1) < 0) return;
  slot.token = nextToken_++;
  VoiceOf(source) = {ch, slot.token};
}

void SdlAudioDevice::StopVoice(AudioSource& source) {
  if (OwnsChannel(source)) {
    impl_->mix->HaltChannel(VoiceOf(source).slot);
    impl_->slots[VoiceOf(source).slot]->token = 0;
  }
  VoiceOf(source) = {};
}

bool SdlAudioDevice::VoicePlaying(const AudioSource& source) const {
  return OwnsChannel(source) && impl_->mix->Playing(VoiceOf(source).slot);
}

void SdlAudioDevice::ApplyGain(AudioSource& source, float gain) {
  if (OwnsChannel(source)) impl_->mix->Volume(VoiceOf(source).slot, MixVolume(gain));
}

void SdlAudioDevice::LockOutput() {
  if (impl_->deviceId) SDL_LockAudioDevice(impl_->deviceId);
}

void SdlAudioDevice::UnlockOutput() {
  if (impl_->deviceId) SDL_UnlockAudioDevice(impl_->deviceId);
}

void SdlAudioDevice::PrepareVoice(const AudioSource& source) {
  // The result is dropped on purpose: the call fills the cache so that a later StartVoice with the
  // same settings need not resample.
  cache_.Get(source.clip(), PitchOf(source), LoopOf(source));
}

void SdlAudioDevice::PrepareVoices(std::span<const AudioSource* const> sources) {
  std::vector<ResampleCache::Request> requests;
  for (const AudioSource* s : sources)
    if (s) requests.push_back({s->clip(), PitchOf(*s), LoopOf(*s)});
  cache_.Prepare(requests);
}

void SdlAudioDevice::StartCapture(float maxSeconds) {
  std::lock_guard lock(impl_->capture.mutex);
  impl_->capture.samples.clear();
  // Counts single samples, two per frame: 2 seconds allow 176400. The limit applies to what is
  // held, so TakeCapture makes room for more.
  impl_->capture.maxSamples = static_cast<std::size_t>(std::max(0.0f, maxSeconds) * kRate) * 2;
  impl_->capture.on = true;
}

std::vector<float> SdlAudioDevice::TakeCapture() {
  std::lock_guard lock(impl_->capture.mutex);
  std::vector<float> out;
  out.swap(impl_->capture.samples);
  return out;
}

void SdlAudioDevice::StopCapture() {
  std::lock_guard lock(impl_->capture.mutex);
  impl_->capture.on = false;
}

}  // namespace dd
