#include "engine/audio/Audio.h"

namespace engine {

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
