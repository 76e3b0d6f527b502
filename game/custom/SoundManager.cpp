/*
 * Plays one-shot sounds by turning a name into a file path, loading the clip and handing it to an
 * idle audio source. The pool of sources grows when all are busy and is started afresh when the
 * audio system changes.
 */
#include "game/custom/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "game/custom/GameSetting.h"

namespace game {

void SoundManager::PlaySound(const std::string& fileName) {
  const GameSetting* setting = GameSetting::Instance();
  // Without a GameSetting the game stays silent.
  const int sound = setting ? setting->sound : 0;
  engine::log::Debug("marrowby: sound setting = " + std::to_string(sound));
  if (sound == 0) return;

  const std::string path = defaultPath + fileName + ".wav";
  engine::log::Debug("_PlaySound filePath = " + engine::Resources::Root() + "/" + path);
  std::shared_ptr<engine::AudioClip> clip = LoadClip(path);
  if (!clip) return;
  // Held from picking the source until it plays; otherwise two threads could pick the same idle
  // one.
  std::lock_guard<std::mutex> guard(mAudioSourceLock);
  FreeSource().PlayOneShot(clip, 1.0f);
}

std::size_t SoundManager::SourceCount() const {
  std::lock_guard<std::mutex> guard(mAudioSourceLock);
  return mAudioSourceList.size();
}

std::shared_ptr<engine::AudioClip> SoundManager::LoadClip(const std::string& path) {
  // A path that failed once is not tried again by this manager, even if the file appears later.
  if (missing_.count(path)) return nullptr;
  std::shared_ptr<engine::AudioClip> clip;
  if (const std::optional<std::string> file = engine::Resources::Resolve(path))
    clip = engine::AudioSystem::Current().LoadClip(*file);
  if (!clip) {
    missing_.insert(path);
    engine::log::Warning("SoundManager: sound '" + path + "' cannot be played (missing or unreadable)");
  }
  return clip;
}

// The caller must already hold mAudioSourceLock, as PlaySound does.
engine::AudioSource& SoundManager::FreeSource() {
  engine::AudioSystem& system = engine::AudioSystem::Current();
  // Sources die with their system; a newly installed system starts an empty pool.
  if (poolSystem_ != &system) {
    mAudioSourceList.clear();
    poolSystem_ = &system;
  }
  for (engine::AudioSource* source : mAudioSourceList)
    if (!source->IsPlaying()) return *source;
  engine::AudioSource& added = system.CreateSource();
  mAudioSourceList.push_back(&added);
  return added;
}

}  // namespace game
