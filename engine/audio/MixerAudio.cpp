// The SDL_mixer backend. One mixer channel per source. The audio device closes after a
// few quiet seconds and opens again for the next clip: an open device keeps SDL's audio
// thread waking dozens of times a second even in silence. The idle check runs on SDL's
// timer thread (which sleeps when no timer is due), so every mixer call here holds the
// shared state's lock.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkSamples = 1024;
constexpr double kCloseAfterQuietSeconds = 3.0;
constexpr Uint32 kIdleCheckMilliseconds = 1000;

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct DeviceSpec {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  bool operator==(const DeviceSpec&) const = default;
};

// Owns its chunk and frees it with the clip. Replace swaps the samples inside the same object, so
// clip pointers held by sources and callers stay valid after a format change.
class MixerClip final : public AudioClip {
 public:
  MixerClip(std::string path, Mix_Chunk* chunk, double length)
      : AudioClip(std::move(path), length), chunk_(chunk) {}
  ~MixerClip() override { Mix_FreeChunk(chunk_); }
  Mix_Chunk* Chunk() const { return chunk_; }
  void Replace(Mix_Chunk* chunk) {
    Mix_FreeChunk(chunk_);
    chunk_ = chunk;
  }

 private:
  Mix_Chunk* chunk_;
};

// The device state shared with the idle timer. It outlives the audio system when a
// timer callback is still due, and that callback frees it.
struct Device {
  std::recursive_mutex mutex;
  bool open = false;
  bool dead = false;
  // True while an SDL timer holds this pointer. It prevents a second timer and tells ~MixerAudio
  // who must delete the Device.
  bool timerPending = false;
  int channels = 0;
  DeviceSpec spec;       // of the open device
  DeviceSpec chunkSpec;  // the clips' samples were converted for this one
  double lastActivity = 0;
  std::map<std::string, std::shared_ptr<MixerClip>>* clips = nullptr;

  // The caller holds the lock. Opening twice is harmless, and a failed mixer open undoes the
  // subsystem init, so SDL's reference count stays balanced with Close.
  bool Open() {
    if (open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    open = true;
    // The device may settle on another format than the one requested, so the real one is read back
    // before clips are converted or measured.
    Mix_QuerySpec(&spec.frequency, &spec.format, &spec.channels);
    Mix_AllocateChannels(std::max(channels, 1));
    // A zero frequency marks the first open, with no earlier samples to convert. On a reopen
    // nothing is playing yet, so replacing chunks cuts off no sound.
    if (chunkSpec.frequency != 0 && !(chunkSpec == spec)) ReloadClips();
    chunkSpec = spec;
    lastActivity = SteadySeconds();
    return true;
  }

  void Close() {
    if (!open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
  }

  // The device came back with another sample format: convert every clip again.
  void ReloadClips() {
    if (!clips) return;
    for (auto& [path, clip] : *clips) {
      if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) clip->Replace(chunk);
    }
  }

  // Loaded chunks are already in the device's format, so its spec gives the length: 882000 bytes
  // of stereo 16-bit sound at 44100 Hz are 882000 / 4 / 44100 = 5 seconds.
  double ChunkLength(const Mix_Chunk* chunk) const {
    int bytesPerFrame = spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    if (spec.frequency <= 0 || bytesPerFrame <= 0) return 0;
    return static_cast<double>(chunk->alen) / bytesPerFrame / spec.frequency;
  }

  // Restarts the quiet period and keeps one timer running; without a timer, only the destructor
  // would close the device.
  void Touch() {
    lastActivity = SteadySeconds();
    if (timerPending) return;
    timerPending = SDL_AddTimer(kIdleCheckMilliseconds, &Device::IdleCheck, this) != 0;
  }

  // Returning the interval re-arms the timer and returning 0 ends it. timerPending is cleared
  // under the lock before that 0, so the next Touch can start another.
  static Uint32 IdleCheck(Uint32 interval, void* param) {
    auto* device = static_cast<Device*>(param);
    std::unique_lock lock(device->mutex);
    if (device->dead) {
      // A locked mutex must not be destroyed, so the lock is released before the delete.
      lock.unlock();
      delete device;
      return 0;
    }
    // lastActivity is stamped when a clip is loaded or started, not while it sounds, so
    // Mix_Playing is what holds the device open through a long clip.
    if (device->open &&
        (Mix_Playing(-1) > 0 || SteadySeconds() - device->lastActivity < kCloseAfterQuietSeconds)) {
      return interval;
    }
    device->Close();
    device->timerPending = false;
    return 0;
  }
};

class MixerAudio;

class MixerSource final : public AudioSource {
 public:
  MixerSource(Device& device, const bool& muted, int channel)
      : device_(device), muted_(muted), channel_(channel) {}

  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) override {
    // Null and clips from another backend carry no mixer chunk and are ignored.
    auto* mixerClip = dynamic_cast<MixerClip*>(clip.get());
    if (!mixerClip) return;
    std::lock_guard lock(device_.mutex);
    if (!device_.Open()) return;
    clip_ = clip;
    playVolume_ = std::clamp(volume, 0.f, 1.f);
    // Needed on each play: ApplyVolume does nothing while the device is closed, and channels
    // allocated on a reopen know no earlier volume.
    ApplyVolume();
    Mix_PlayChannel(channel_, mixerClip->Chunk(), 0);
    device_.Touch();
  }
  void Stop() override {
    std::lock_guard lock(device_.mutex);
    if (device_.open) Mix_HaltChannel(channel_);
  }
  bool IsPlaying() const override {
    std::lock_guard lock(device_.mutex);
    return device_.open && Mix_Playing(channel_) != 0;
  }
  void SetVolume(float volume) override {
    std::lock_guard lock(device_.mutex);
    volume_ = std::clamp(volume, 0.f, 1.f);
    ApplyVolume();
  }
  float Volume() const override { return volume_; }

  // Called with the device lock held.
  void ApplyVolume() {
    if (!device_.open) return;
    // A source at 0.5 playing a clip at 0.8 gives 0.4, which times 128 rounds to mixer volume 51.
    float level = muted_ ? 0.f : volume_ * playVolume_;
    Mix_Volume(channel_, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
  }

 private:
  Device& device_;
  // Refers to the system's own flag, so sources see a change at their next ApplyVolume.
  const bool& muted_;
  int channel_;
  float volume_ = 1, playVolume_ = 1;
  std::shared_ptr<AudioClip> clip_;  // kept alive while it may still sound
};

class MixerAudio final : public AudioSystem {
 public:
  MixerAudio() : device_(new Device) {
    SDL_InitSubSystem(SDL_INIT_TIMER);
    // WAV needs no decoder; Ogg Vorbis clips need the mixer's Vorbis support loaded.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
      log::Warning(std::string("audio: no Ogg Vorbis support, .ogg clips will not load: ") + Mix_GetError());
    }
    device_->clips = &clips_;
  }
  // Playback halts before the sources and clips are released. Once dead is set, a pending timer
  // callback deletes the Device; with none pending, the destructor does.
  ~MixerAudio() override {
    std::unique_lock lock(device_->mutex);
    device_->Close();
    device_->clips = nullptr;
    sources_.clear();
    clips_.clear();
    device_->dead = true;
    // Copied under the lock, because after the unlock the callback may already have deleted the
    // Device.
    bool timerOwnsDevice = device_->timerPending;
    lock.unlock();
    if (!timerOwnsDevice) delete device_;
    Mix_Quit();
  }

  explicit MixerAudio(std::function<double()> clock) : MixerAudio() { clock_ = std::move(clock); }

  const char* Name() const override { return fallback_ ? fallback_->Name() : "mixer"; }

  AudioSource& PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) override {
    if (AudioSystem* silent = Fallback()) return silent->PlayOneShot(clip, volume);
    return AudioSystem::PlayOneShot(clip, volume);
  }

  std::shared_ptr<AudioClip> LoadClip(const std::string& filePath) override {
    if (AudioSystem* silent = Fallback()) return silent->LoadClip(filePath);
    std::lock_guard lock(device_->mutex);
    // A cached clip is returned without reopening a closed device.
    if (auto found = clips_.find(filePath); found != clips_.end()) return found->second;
    if (!device_->Open()) {
      log::Warning("audio: no audio device for '" + filePath + "'");
      return nullptr;
    }
    // Comes before the load so that the idle timer runs, and the device can close again, even if
    // reading fails.
    device_->Touch();
    Mix_Chunk* chunk = Mix_LoadWAV(filePath.c_str());
    if (!chunk) {
      log::Warning("audio: cannot read clip '" + filePath + "': " + Mix_GetError());
      return nullptr;
    }
    auto clip = std::make_shared<MixerClip>(filePath, chunk, device_->ChunkLength(chunk));
    clips_.emplace(filePath, clip);
    return clip;
  }

  AudioSource& CreateSource() override {
    if (AudioSystem* silent = Fallback()) return silent->CreateSource();
    std::lock_guard lock(device_->mutex);
    // Channel numbers follow creation order from 0. If the device is closed, the new count takes
    // effect at the next Open.
    int channel = device_->channels++;
    if (device_->open) Mix_AllocateChannels(device_->channels);
    sources_.push_back(std::make_unique<MixerSource>(*device_, muted_, channel));
    return *sources_.back();
  }
  std::size_t SourceCount() const override { return fallback_ ? fallback_->SourceCount() : sources_.size(); }

  void SetMuted(bool muted) override {
    if (fallback_) fallback_->SetMuted(muted);
    std::lock_guard lock(device_->mutex);
    muted_ = muted;
    for (auto& source : sources_) static_cast<MixerSource&>(*source).ApplyVolume();
  }
  bool Muted() const override { return muted_; }
  void StopAll() override {
    if (fallback_) fallback_->StopAll();
    std::lock_guard lock(device_->mutex);
    if (device_->open) Mix_HaltChannel(-1);
  }

 private:
  // Opens the device on first use; the silent stand-in when it cannot, else nullptr.
  AudioSystem* Fallback() {
    // The first answer holds for the system's life, since MixerSource ignores clips from the
    // silent backend. If a later reopen fails, LoadClip returns nullptr for a new path and a play
    // does nothing.
    if (resolved_) return fallback_.get();
    resolved_ = true;
    std::lock_guard lock(device_->mutex);
    if (device_->Open()) {
      device_->Touch();
      const char* driver = SDL_GetCurrentAudioDriver();
      log::Info(std::string("audio: mixer on ") + (driver ? driver : "?"));
      return nullptr;
    }
    log::Info(std::string("audio: no audio device (") + Mix_GetError() + "), sounds are silent");
    fallback_ = CreateSilentAudioSystem(clock_);
    // Carries over a mute set before the first clip or source chose the backend.
    fallback_->SetMuted(muted_);
    return fallback_.get();
  }

  bool resolved_ = false;
  std::function<double()> clock_;
  std::unique_ptr<AudioSystem> fallback_;
  Device* device_;
  bool muted_ = false;
  std::map<std::string, std::shared_ptr<MixerClip>> clips_;
};

}  // namespace

std::unique_ptr<AudioSystem> CreateAudioSystem(const AudioOptions& options) {
  if (options.silent) return CreateSilentAudioSystem(options.clock);
  // The clock reaches only the silent fallback; the mixer's idle check reads SteadySeconds.
  return std::make_unique<MixerAudio>(options.clock);
}

}  // namespace engine
