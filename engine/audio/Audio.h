// Sound effects: clips loaded from WAV or OGG files and a pool of sources that play
// them. Two backends stand behind the same calls: SDL_mixer (a real audio device) and
// a silent one for tests, headless runs and machines without sound. The silent backend
// still keeps time — a source "plays" a clip for the clip's length — so code that picks
// a free source behaves the same with and without a sound card.
//
// Everything is called from the main thread. The mixer closes the audio device after a
// few quiet seconds (an open device wakes the process dozens of times a second even in
// silence) and opens it again for the next sound.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A loaded sound. Shared: a source keeps its clip alive while it plays.
class AudioClip {
 public:
  virtual ~AudioClip() = default;
  const std::string& Path() const { return path_; }
  double LengthSeconds() const { return length_; }

 protected:
  AudioClip(std::string path, double length) : path_(std::move(path)), length_(length) {}

 private:
  std::string path_;
  double length_;
};

class AudioSystem;

// One voice. A source plays one clip at a time; playing another stops the first.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Plays `clip` once from the start at `volume` (0..1) times the source's volume.
  virtual void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual void SetVolume(float volume) = 0;  // 0..1, clamped
  virtual float Volume() const = 0;
};

struct AudioOptions {
  // Use the silent backend even when an audio device could open.
  bool silent = false;
  // Seconds on a monotonic clock; the silent backend measures playing time with it.
  // Default: std::chrono::steady_clock. Tests install a hand-moved clock.
  std::function<double()> clock;
};

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  // "mixer" or "silent".
  virtual const char* Name() const = 0;

  // Loads a WAV or OGG file; nullptr with a log line when it cannot be read.
  // Loading the same path again returns the clip already loaded.
  virtual std::shared_ptr<AudioClip> LoadClip(const std::string& filePath) = 0;
  // A new source owned by the system (valid until the system is destroyed).
  virtual AudioSource& CreateSource() = 0;
  virtual std::size_t SourceCount() const = 0;

  // Plays `clip` on the first source that is not playing, adding one when all are busy.
  virtual AudioSource& PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f);

  // Mute silences every source without forgetting their volumes.
  virtual void SetMuted(bool muted) = 0;
  virtual bool Muted() const = 0;
  virtual void StopAll() = 0;

  // The system the game plays through: the one the application installed, else a
  // silent one (so tests and tools need no set-up).
  static AudioSystem& Current();
  // Installs `system` (not owned; nullptr goes back to the silent one).
  static void Install(AudioSystem* system);

 protected:
  AudioSource* FirstIdleSource();
  std::vector<std::unique_ptr<AudioSource>> sources_;
};

// The mixer backend unless `silent` is asked for. It opens the audio device with the
// first clip or source (so start-up never waits for a sound server); when the device
// cannot open it says so once and carries on as the silent backend. Never nullptr.
std::unique_ptr<AudioSystem> CreateAudioSystem(const AudioOptions& options = {});
// The silent backend directly (tests).
std::unique_ptr<AudioSystem> CreateSilentAudioSystem(std::function<double()> clock = {});

}  // namespace engine
