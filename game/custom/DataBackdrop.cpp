/*
 * Keeps two lists of selectable pictures, one from the game's resources and one from a folder of
 * the player's, and lets a name be chosen when it stands in either. The constructor fills both
 * lists. ImportPicture copies an outside file into the player's folder and relists it, after which
 * its path can go to ChooseBackdrop, which stores the choice and then broadcasts it. The player's
 * list is a snapshot of the folder, so files that change on disk go unnoticed until RefreshBGData
 * runs again.
 */
#include "game/custom/DataBackdrop.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/custom/GameSetting.h"

namespace game {

namespace {

std::string LastPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasPictureExtension(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = file.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

DataBackdrop::DataBackdrop() {
  // Shipped pictures are kept by the last part of their resource path, so that ResourcePath can
  // rebuild the path; the extension is tested on the resolved file instead.
  for (const std::string& path : engine::Resources::ListFolder(kResourceFolder)) {
    const std::optional<std::string> file = engine::Resources::Resolve(path);
    if (file && HasPictureExtension(*file)) resourcesBackdrop.push_back(LastPart(path));
  }
  if (resourcesBackdrop.empty())
    engine::log::Warning(std::string("DataBackdrop: no shipped backdrops under ") + kResourceFolder);
  // The folder comes first, since RefreshBGData lists nothing while it is missing.
  CreateBGDataPath();
  RefreshBGData();
}

std::string DataBackdrop::GetBGDataPath() {
  const std::string& data = engine::platform::DataFolder();
  if (data.empty()) return {};
  return data + "/" + kDataFolderName;
}

void DataBackdrop::CreateBGDataPath() {
  const std::string folder = GetBGDataPath();
  if (folder.empty()) {
    engine::log::Warning("DataBackdrop: no data folder; only the shipped backdrops are offered");
    return;
  }
  if (!engine::platform::FolderExists(folder) && !engine::platform::CreateFolder(folder))
    engine::log::Warning("DataBackdrop: cannot create " + folder);
}

void DataBackdrop::RefreshBGData() {
  // Cleared before the early return, so a folder that has gone leaves an empty list rather than
  // stale paths.
  dataPathBackdrop.clear();
  const std::string folder = GetBGDataPath();
  if (folder.empty() || !engine::platform::FolderExists(folder)) return;
  for (const std::string& path : engine::platform::ListFiles(folder)) {
    if (IsPictureFile(path))
      dataPathBackdrop.push_back(path);
    else
      engine::log::Warning("DataBackdrop: " + path + " is not a usable PNG or JPEG picture; not offered");
  }
}

bool DataBackdrop::IsInResource(const std::string& name) const {
  return std::find(resourcesBackdrop.begin(), resourcesBackdrop.end(), name) != resourcesBackdrop.end();
}

bool DataBackdrop::IsDataPathBackdrop(const std::string& path) const {
  return std::find(dataPathBackdrop.begin(), dataPathBackdrop.end(), path) != dataPathBackdrop.end();
}

bool DataBackdrop::IsPictureFile(const std::string& path) {
  int width = 0, height = 0;
  return engine::ReadOutsidePictureSize(path, width, height);
}

// Works byte by byte: "C:\pics\My Photo.jpg" loses its folder and becomes "My_Photo.jpg", and a
// character of two UTF-8 bytes becomes two underscores. ImportPicture relies on the result having
// an extension.
std::string DataBackdrop::SafeFileName(const std::string& sourcePath) {
  std::string name;
  for (char c : LastPart(sourcePath)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    name += plain ? c : '_';
  }
  // No hidden files and no "." or ".." names.
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  if (!HasPictureExtension(name)) name += ".png";
  // A name such as ".." has lost its dots by now and been given ".png", which alone would be a
  // hidden file.
  if (name == ".png" || name.empty()) name = "picture.png";
  return name;
}

std::optional<std::string> DataBackdrop::ImportPicture(const std::string& sourcePath) {
  if (!IsPictureFile(sourcePath)) {
    engine::log::Warning("DataBackdrop: " + sourcePath +
                         " is not a usable PNG or JPEG picture; not imported");
    return std::nullopt;
  }
  const std::string folder = GetBGDataPath();
  if (folder.empty()) {
    engine::log::Warning("DataBackdrop: no data folder to import " + sourcePath + " into");
    return std::nullopt;
  }
  CreateBGDataPath();
  const std::string name = SafeFileName(sourcePath);
  const std::size_t dot = name.rfind('.');
  // With "cat.png" taken, the loop tries "cat-2.png", then "cat-3.png", and stops at the first
  // free name.
  std::string target = folder + "/" + name;
  // Never replace a picture the player already has.
  for (int n = 2; engine::platform::FileExists(target); ++n)
    target = folder + "/" + name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
  if (!engine::platform::CopyFile(sourcePath, target)) {
    engine::log::Warning("DataBackdrop: cannot copy " + sourcePath + " to " + target);
    return std::nullopt;
  }
  // Without relisting, ChooseBackdrop would refuse the path returned here.
  RefreshBGData();
  return target;
}

bool DataBackdrop::ChooseBackdrop(const std::string& name) {
  if (!IsKnownBackdrop(name)) {
    engine::log::Warning("DataBackdrop: '" + name + "' is neither a shipped backdrop nor a picture of " +
                         GetBGDataPath() + "; not chosen");
    return false;
  }
  // Stored before the broadcast, so listeners that read the setting find the new name. Without a
  // GameSetting the broadcast still goes out.
  if (GameSetting* setting = GameSetting::Instance()) setting->SetBackdrop(name);
  Messenger::Broadcast(EventDefine::BACKDROP_CHANGED);
  return true;
}

}  // namespace game
