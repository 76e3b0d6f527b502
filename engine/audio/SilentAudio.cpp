// The silent backend: nothing reaches a speaker, but clips have their real lengths and
// sources are busy for as long as their clip would sound.
#include <algorithm>
#include <chrono>
#include <map>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipLength.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

class SilentClip final : public AudioClip {
 public:
  SilentClip(std::string path, double length) : AudioClip(std::move(path), length) {}
};

class SilentSource final : public AudioSource {
 public:
  // Keeps a reference to the caller's function object, which therefore has to outlive the source.
  // SilentAudio passes its own clock_ member, so all its sources read the same time.
  explicit SilentSource(const std::function<double()>& clock) : clock_(clock) {}
  // A new clip replaces the previous one and restarts the end time, so a source tracks just the
  // latest clip. With the clock at 10.0 and a clip of 1.5 seconds, endsAt_ becomes 11.5 and
  // IsPlaying() is false from 11.5 on. A null clip leaves the current one running.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float) override {
    if (!clip) return;
    clip_ = clip;
    endsAt_ = clock_() + clip->LengthSeconds();
  }
  void Stop() override { clip_.reset(); }
  bool IsPlaying() const override { return clip_ && clock_() < endsAt_; }
  void SetVolume(float volume) override { volume_ = std::clamp(volume, 0.f, 1.f); }
  float Volume() const override { return volume_; }

 private:
  const std::function<double()>& clock_;
  std::shared_ptr<AudioClip> clip_;
  double endsAt_ = 0;
  float volume_ = 1;
};

class SilentAudio final : public AudioSystem {
 public:
  explicit SilentAudio(std::function<double()> clock) : clock_(std::move(clock)) {
    // An empty function would throw when called, so steady_clock seconds stand in; that clock does
    // not jump when the system time is changed.
    if (!clock_) {
      clock_ = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
      };
    }
  }
  const char* Name() const override { return "silent"; }

  std::shared_ptr<AudioClip> LoadClip(const std::string& filePath) override {
    // The exact path string is the key, so loading it again shares one clip. A failed read is not
    // stored: the next call tries the file again and warns again.
    if (auto found = clips_.find(filePath); found != clips_.end()) return found->second;
    std::optional<double> length = ReadClipLength(filePath);
    if (!length) {
      log::Warning("audio: cannot read clip '" + filePath + "'");
      return nullptr;
    }
    auto clip = std::make_shared<SilentClip>(filePath, *length);
    clips_.emplace(filePath, clip);
    return clip;
  }
  AudioSource& CreateSource() override {
    sources_.push_back(std::make_unique<SilentSource>(clock_));
    return *sources_.back();
  }
  std::size_t SourceCount() const override { return sources_.size(); }
  void SetMuted(bool muted) override { muted_ = muted; }
  bool Muted() const override { return muted_; }
  void StopAll() override {
    for (auto& source : sources_) source->Stop();
  }

 private:
  std::function<double()> clock_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
  bool muted_ = false;
};

}  // namespace

std::unique_ptr<AudioSystem> CreateSilentAudioSystem(std::function<double()> clock) {
  return std::make_unique<SilentAudio>(std::move(clock));
}

}  // namespace engine
