/*
 * Routes sound through the installed system, or a silent one built on first use, and grows the
 * source pool only on demand.
 */
#include "engine/audio/Audio.h"

namespace engine {
namespace {
// Not owned: call Install(nullptr) before destroying the installed system, or Current returns a
// dangling reference.
AudioSystem* installed = nullptr;
}  // namespace

AudioSystem& AudioSystem::Current() {
  if (installed) return *installed;
  static std::unique_ptr<AudioSystem> silent = CreateSilentAudioSystem();
  return *silent;
}

void AudioSystem::Install(AudioSystem* system) {
  installed = system;
}

AudioSource* AudioSystem::FirstIdleSource() {
  for (auto& source : sources_) {
    if (!source->IsPlaying()) return source.get();
  }
  return nullptr;
}

AudioSource& AudioSystem::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) {
  AudioSource* source = FirstIdleSource();
  if (!source) source = &CreateSource();
  source->PlayOneShot(clip, volume);
  return *source;
}

}  // namespace engine
