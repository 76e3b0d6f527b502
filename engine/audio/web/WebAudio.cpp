// The browser's sound backend: clips decoded by Web Audio (audio.js), sources that
// keep their own playing time like the silent backend's, so the game's choice of a
// free source is the same with or without sound.
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipLength.h"
#include "engine/base/Log.h"

extern "C" {
void web_audio_init();
int web_audio_load(const char* bytes, int length);
void web_audio_play(int voice, int clip, float volume);
void web_audio_stop(int voice);
void web_audio_mute(int muted);
}

namespace engine {
namespace {

double Now() {
  return emscripten_get_now() / 1000.0;
}

// Builds the number byte by byte, so `p` needs no alignment. The bytes are read as unsigned
// because a negative char would spread its sign over the higher bits. The bytes 44 AC 00 00 give
// 0x44 + 0xAC00 = 44100.
std::uint32_t Little32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return u[0] | u[1] << 8 | u[2] << 16 | std::uint32_t(u[3]) << 24;
}

// Seconds of sound in a RIFF/WAVE file: its data chunk over its byte rate.
std::optional<double> WavLength(const std::vector<char>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  std::uint32_t byteRate = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = Little32(bytes.data() + at + 4);
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= bytes.size())
      byteRate = Little32(bytes.data() + at + 8 + 8);
    // The byte rate must be known by now: a data chunk ahead of the fmt chunk finds it still 0 and
    // gives nullopt, which also avoids dividing by zero. 176400 bytes at 88200 a second give 2.0
    // seconds.
    if (std::memcmp(bytes.data() + at, "data", 4) == 0)
      return byteRate > 0 ? std::optional<double>(double(size) / byteRate) : std::nullopt;
    // RIFF pads chunks to an even size: a 5-byte body moves `at` by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

std::optional<std::vector<char>> ReadAll(const std::string& filePath) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty vector, not nullopt; WavLength then rejects it.
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class WebClip final : public AudioClip {
 public:
  WebClip(std::string path, double length, int id) : AudioClip(std::move(path), length), id_(id) {}
  int Id() const { return id_; }

 private:
  int id_;
};

class WebSource final : public AudioSource {
 public:
  explicit WebSource(int voice) : voice_(voice) {}
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) override {
    auto web = std::dynamic_pointer_cast<WebClip>(clip);
    // A null clip or one from another backend is ignored, and whatever was playing goes on.
    if (!web) return;
    clip_ = web;
    // The end is worked out in advance: nothing here hears back from the browser, so IsPlaying
    // compares the clock with this time. clip_ stays set past the end, until Stop or the next
    // play.
    endsAt_ = Now() + clip->LengthSeconds();
    // volume_ is read at this moment, and SetVolume sends nothing to the browser, so a change
    // applies from the next play. A clip at 0.5 on a source at 0.8 plays at 0.4.
    web_audio_play(voice_, web->Id(), std::clamp(volume * volume_, 0.f, 1.f));
  }
  void Stop() override {
    clip_.reset();
    web_audio_stop(voice_);
  }
  bool IsPlaying() const override { return clip_ && Now() < endsAt_; }
  void SetVolume(float volume) override { volume_ = std::clamp(volume, 0.f, 1.f); }
  float Volume() const override { return volume_; }

 private:
  int voice_;
  std::shared_ptr<WebClip> clip_;
  double endsAt_ = 0;
  float volume_ = 1;
};

class WebAudio final : public AudioSystem {
 public:
  WebAudio() { web_audio_init(); }
  const char* Name() const override { return "web"; }

  std::shared_ptr<AudioClip> LoadClip(const std::string& filePath) override {
    // The map keeps loaded clips for the life of the system. Failed loads are not stored, so
    // asking again reads the file and logs again.
    if (auto found = clips_.find(filePath); found != clips_.end()) return found->second;
    std::optional<std::vector<char>> bytes = ReadAll(filePath);
    std::optional<double> length = bytes ? WavLength(*bytes) : std::nullopt;
    if (!length) {
      log::Warning("audio: cannot read clip '" + filePath + "'");
      return nullptr;
    }
    auto clip = std::make_shared<WebClip>(filePath, *length,
                                          web_audio_load(bytes->data(), static_cast<int>(bytes->size())));
    clips_.emplace(filePath, clip);
    return clip;
  }
  AudioSource& CreateSource() override {
    // Voices count from 1: the size is taken before the push, so the first source gets 0 + 1.
    sources_.push_back(std::make_unique<WebSource>(static_cast<int>(sources_.size()) + 1));
    return *sources_.back();
  }
  std::size_t SourceCount() const override { return sources_.size(); }
  void SetMuted(bool muted) override {
    // The sources are left alone, so their playing times run on while muted.
    muted_ = muted;
    web_audio_mute(muted ? 1 : 0);
  }
  bool Muted() const override { return muted_; }
  void StopAll() override {
    for (auto& source : sources_) source->Stop();
  }

 private:
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
  bool muted_ = false;
};

}  // namespace

// The silent backend measures clips the same way (all the game's sounds are WAV).
std::optional<double> ReadClipLength(const std::string& filePath) {
  std::optional<std::vector<char>> bytes = ReadAll(filePath);
  return bytes ? WavLength(*bytes) : std::nullopt;
}

std::unique_ptr<AudioSystem> CreateAudioSystem(const AudioOptions& options) {
  if (options.silent) return CreateSilentAudioSystem(options.clock);
  return std::make_unique<WebAudio>();
}

}  // namespace engine
