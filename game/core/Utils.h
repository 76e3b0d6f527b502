// Small static utilities shared by the whole game, in two copies: TesvoGame::Utils
// (most game code) and TesvoGameTheme::Utils (theme picker and table loaders). Both
// read time from the engine's injectable clock, draw random numbers from the engine's
// random source and reach files only through the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/routine/Routine.h"
#include "engine/time/Clock.h"
#include "game/core/EnumInfo.h"
#include "game/core/EventDefine.h"
#include "game/core/Format.h"
#include "game/core/LineReader.h"

namespace engine {
class Node;
class Image;
class Animator;
class Animation;
}  // namespace engine

namespace core {

// The operations both copies share, with the same behaviour.
struct CommonUtils {
  // Uniform integer in [0, max).
  static int GetRandomInt(int max);
  // In place: for i from count-1 down to 1, swap element i with element GetRandomInt(i+1).
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i)
      std::swap(list[i], list[GetRandomInt(i + 1)]);
  }
  template <class T>
  static T ToEnum(std::string_view value, T defaultValue) {
    return EnumFromName<T>(value).value_or(defaultValue);
  }
  // Seconds as minutes and seconds, "{0:D2}:{1:D2}" (125 -> "02:05", 6000 -> "100:00").
  static std::string FormatTime(int time);
  // Whole seconds since 1970-01-01 00:00 to now: UTC when `isUtc`, else the local
  // wall-clock reading taken as if it were UTC (so east of UTC the stamp is larger).
  static std::int64_t GetTimeStamp(bool isUtc);
  static std::int64_t GetUnixTime();
  // Removes the colour tags "[rrggbb]" (any six characters in brackets) and "[-]".
  static std::string FormatColorText(std::string_view str);
  static int ParserInt(std::string_view text, int defVal);
  // Split at ','; nothing for an empty text.
  static std::vector<std::string> SplitStr(std::string_view str);
  // "a=1;b=;c" -> (a, 1), (b, ""); parts that are not exactly one key and one value are skipped.
  static std::vector<std::pair<std::string, std::string>> ParseUmengParam(std::string_view paramStr);
  static bool IsVeryClose(engine::Vec3 vec1, engine::Vec3 vec2);
  static std::string Md5Sum(std::string_view strToEncrypt);
  // A routine that waits `time` seconds, then runs `cb` when set.
  static engine::Routine DoWaitFor(float time, std::function<void()> cb);
  // A routine: loads the picture at `textureLocalUrl` ("file:///" is put in front
  // unless the text has it) with the engine's web request and shows it in `uiImage`;
  // on an error the image is left unchanged and the error is logged. The frame loop's
  // web request polling must run for it to finish.
  static engine::Routine SetTexture(engine::Image* uiImage, std::string textureLocalUrl);
  // Files, through the engine.
  static std::string GetDataPath();
  static void CreateFolder(const std::string& path);
  static void CreateFile(const std::string& filePath, const std::string& content);
  static bool isFileExists(const std::string& path);
  static void DeleteFile(const std::string& fileName);
  static void CopyFile(const std::string& fromPath, const std::string& toPath);
  // The larger / the smaller of the screen's width and height in pixels.
  static float GetScreenHeightSide();
  static float GetScreenWidthSide();
  // The desktop has no analytics agent; the event is dropped.
  static void UmengOnEvnet(const std::string& eventKey, const std::string& eventValue);

  // The localisation table's lookup: the text for a lower-case key in the current
  // language, or "" when missing. Set by the localisation subsystem.
  using LocalizationLookup = std::function<std::string(const std::string& lowerKey)>;
  static void SetLocalizationLookup(LocalizationLookup lookup);
  // The text for `key` (looked up in lower case) without colour tags; `key` itself
  // when the table has nothing.
  static std::string GetLocalizationValue(const std::string& key);
};

// Lower case and title case ("hello world" -> "Hello World") of UTF-8 text.
std::string ToLowerText(std::string_view text);
std::string ToTitleText(std::string_view text);

}  // namespace core

namespace TesvoGame {

struct Utils : core::CommonUtils {
  static std::vector<std::string> allInstalledPackages;
  static const engine::DateTime startTime;  // 1970-01-01 00:00

  using core::CommonUtils::ToEnum;
  template <class T>
  static T ToEnum(int value, T defaultValue) {
    return core::EnumFromNumber<T>(value).value_or(defaultValue);
  }
  static std::int64_t GetTimeStamp() { return core::CommonUtils::GetTimeStamp(true); }
  static std::int64_t GetTimeStamp(bool isUtc) { return core::CommonUtils::GetTimeStamp(isUtc); }
  // The local date and time of the instant `timeStamp` seconds after 1970-01-01 00:00 UTC.
  static engine::DateTime TimeStampToDateTime(std::int64_t timeStamp);
  static void DebugLog(EventDefine::DebugType type, std::string_view info);
  static void Restart(int delay);
  static std::vector<std::string> GetAllPackages();
  static bool IsPackageInstalled(const std::string& packageName);
};

}  // namespace TesvoGame

namespace TesvoGameTheme {

struct Utils : core::CommonUtils {
  static std::vector<std::string> allInstalledPackages;

  // Like the other copy, then in title case ("new game" -> "New Game").
  static std::string GetLocalizationValue(const std::string& key);
  static std::string GetLocalizationValue_2(const std::string& key) {
    return core::CommonUtils::GetLocalizationValue(key);
  }
  static void DebugLog(EventDefine::DebugType type, std::string_view info);
  // Runs DoWaitFor on the engine's timing scheduler.
  static void WaitFor(float time, std::function<void()> cb);
  // The whole text resource at `path` as a line reader (empty when missing).
  static core::LineReader LoadFromCsv(std::string_view path);
  // Anchored position zero; stretched over the parent when `isExtend`, else centred
  // anchors; then the local position that centres it on the parent's rectangle.
  static void ResetRect(engine::Node* obj, bool isExtend);
  // Plays the state `clip` on `layer` from its start at speed 1; `cb` runs after the
  // length of the state then current.
  static void PlayAnim(engine::Animator* animator, const std::string& clip, int layer,
                       std::function<void()> cb);
  // Legacy clips: from time 0 at speed 1; `cb` runs after the clip's length.
  static void PlayAnim(engine::Animation* animation, const std::string& clip, std::function<void()> cb);
  // From `time` seconds. The legacy player has no speed of its own, so only 1 is honoured.
  static void PlayAnims(engine::Animation* animation, const std::string& clip, float time, float speed);
  // Shows the first frame and stops (rewind, play, sample, stop).
  static void ShowFirstFrame(engine::Animation* animation);
  static void ShowFirstFrame(engine::Animation* animation, const std::string& clip);
  // For an animator: speed 0 and play from the start.
  static void ShowFirstFrame(engine::Animator* animator, const std::string& clip);
  template <class T>
  static std::string JoinToString(const std::vector<T>& l, std::string_view c);
  template <class T>
  static std::vector<T> RemoveAt(const std::vector<T>& arr, int index) {
    std::vector<T> out;
    out.reserve(arr.size());
    for (int i = 0; i < static_cast<int>(arr.size()); ++i)
      if (i != index) out.push_back(arr[static_cast<std::size_t>(i)]);
    return out;
  }
  static std::vector<std::string> GetAllPackages();
  static bool IsPackageInstalled(const std::string& packageName);
};

template <class T>
std::string Utils::JoinToString(const std::vector<T>& l, std::string_view c) {
  std::string out;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (i > 0) out += c;
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
      out += std::string_view(l[i]);
    else
      out += core::FormatArg(l[i]).Render("");
  }
  return out;
}

}  // namespace TesvoGameTheme
