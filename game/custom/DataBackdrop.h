// The backdrops the player can choose: the pictures shipped under "Textures/UI/BG"
// (named by texture, default "BG01") and picture files in the folder "BG" of the
// persistent data folder (named by full path).
//
// Only files that really are PNG or JPEG pictures are listed, and a stored or chosen
// path counts only when it is one of the listed files, so a path from elsewhere is
// never opened as a backdrop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/core/Singleton.h"

namespace game {

class DataBackdrop : public Singleton<DataBackdrop> {
 public:
  static constexpr const char* kResourceFolder = "Textures/UI/BG";
  static constexpr const char* kDataFolderName = "BG";

  // Lists the shipped backdrops, creates the player's folder when missing and lists it.
  DataBackdrop();

  std::vector<std::string> resourcesBackdrop;  // texture names, in load order
  std::vector<std::string> dataPathBackdrop;   // full paths of the player's pictures, by name

  // Persistent data folder + "/BG"; "" when the process has no data folder.
  static std::string GetBGDataPath();
  void CreateBGDataPath();
  // Lists the player's folder anew (nothing when it is missing).
  void RefreshBGData();
  bool IsInResource(const std::string& name) const;
  bool IsDataPathBackdrop(const std::string& path) const;
  // Whether `name` is a backdrop the game can show: shipped or a listed picture file.
  bool IsKnownBackdrop(const std::string& name) const {
    return IsInResource(name) || IsDataPathBackdrop(name);
  }

  // Copies a picture file into the player's folder under a safe name of its own and
  // lists it; the new full path, or none (logged) when the file is not a PNG or JPEG
  // picture or cannot be copied.
  std::optional<std::string> ImportPicture(const std::string& sourcePath);

  // The player picks a backdrop: stored and "backdrop_changed" broadcast; refused
  // (false, logged) when it is neither shipped nor a listed picture file.
  bool ChooseBackdrop(const std::string& name);

  // The resource path of a shipped backdrop's picture ("Textures/UI/BG/BG01").
  static std::string ResourcePath(const std::string& name) {
    return std::string(kResourceFolder) + "/" + name;
  }

  // Whether the file starts like a PNG or JPEG picture with a readable size.
  static bool IsPictureFile(const std::string& path);
  // A file name made of letters, digits, '-', '_' and '.', without a folder part.
  static std::string SafeFileName(const std::string& sourcePath);
};

}  // namespace game
