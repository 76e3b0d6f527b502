// Plays the game's short sound effects by name on a pool of the engine's audio
// sources, honouring the sound setting. A sound "name" is played from
// defaultPath + name + ".wav" ("Sound/place_card-wav.wav").
//
// Names the game plays: "place_card-wav", "card_error-wav", "draw_card1-wav",
// "draw_card3-wav", "cardbacksite-wav", "new_deal-wav", "victory-wav",
// "main_menu_slide_in-wav", "main_menu_slide_out-wav", "undo".
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "game/core/Singleton.h"

namespace engine {
class AudioSystem;
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class SoundManager : public Singleton<SoundManager> {
 public:
  // Folder prefix of the sound files.
  std::string defaultPath = "Sound/";

  // Plays the named sound once at full volume, unless the sound setting is off. The
  // first source that is not playing takes it; when all are busy a new one joins the
  // pool. A missing or unreadable file is logged once and plays nothing.
  void PlaySound(const std::string& fileName);

  // The pool (tests, diagnostics).
  std::size_t SourceCount() const;

 private:
  std::shared_ptr<engine::AudioClip> LoadClip(const std::string& path);
  engine::AudioSource& FreeSource();

  // Sources are owned by the engine's audio system; the pool remembers which are ours.
  std::vector<engine::AudioSource*> mAudioSourceList;
  engine::AudioSystem* poolSystem_ = nullptr;  // the system the pooled sources belong to
  mutable std::mutex mAudioSourceLock;
  std::set<std::string> missing_;  // paths already reported as unplayable
};

}  // namespace game
