/*
 * Gathers the game's helpers for text, time, files, pictures, widgets and animations, mostly as
 * thin static calls over the engine. Case changes and tag removal decode UTF-8 to code points,
 * work on those and encode the result again. Localised text takes a fixed path: the key is
 * lower-cased, passed to one process-wide lookup, stripped of colour tags and, in the theme's
 * variant, put in title case. That lookup must be set first, or keys come back as their own text.
 * Delayed callbacks run through DoWaitFor, which the animation helpers reach by way of WaitFor.
 */
#include "game/core/Utils.h"

#include <algorithm>
#include <cmath>
#include <locale>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Digest.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Node.h"
#include "engine/scene/Screen.h"
#include "engine/ui/Graphic.h"

namespace core {
namespace {

// A function-local static, built on first use, so it can be called during the start-up of other
// static objects. It holds an empty function until SetLocalizationLookup fills it.
CommonUtils::LocalizationLookup& Lookup() {
  static CommonUtils::LocalizationLookup lookup;
  return lookup;
}

// UTF-8 <-> code points, for case changes beyond ASCII.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many continuation bytes follow: 0xC3 >> 5 is 6, so one
    // follows. A stray continuation byte matches no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text is caught here, before the loop below would read
    // past it.
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for one extra byte, 0x0F for two, 0x07 for
    // three. For C3 A9 that is 3, then (3 << 6) | 0x29 = 0xE9, "é".
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out += valid ? cp : U'\uFFFD';
    // After a bad sequence only the lead byte is skipped, so a plain character that follows it is
    // still read by itself.
    i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

// The reverse of Decode: the size of the code point picks one to four bytes, and each continuation
// byte carries six bits. U+20AC falls in the three-byte range and becomes E2 82 AC.
std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// The wide-character facet used for case and letter tests, looked up once. The locale is static
// because the facet belongs to it and must not outlive it. Where the system has no "C.UTF-8"
// locale the constructor throws, the result is null, and Lower, Upper and IsLetter fall back to
// ASCII letters.
const std::ctype<wchar_t>* WideCtype() {
  static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale utf8("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(utf8);
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  return facet;
}

char32_t Lower(char32_t c) {
  if (const auto* f = WideCtype()) return static_cast<char32_t>(f->tolower(static_cast<wchar_t>(c)));
  return (c >= U'A' && c <= U'Z') ? c + 32 : c;
}
char32_t Upper(char32_t c) {
  if (const auto* f = WideCtype()) return static_cast<char32_t>(f->toupper(static_cast<wchar_t>(c)));
  return (c >= U'a' && c <= U'z') ? c - 32 : c;
}
bool IsLetter(char32_t c) {
  if (const auto* f = WideCtype()) return f->is(std::ctype_base::alpha, static_cast<wchar_t>(c));
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Removes every "[" + six characters other than a line break + "]", scanning left to right.
std::string RemoveSixCharTags(const std::u32string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    // A tag takes eight code points, so the closing bracket sits at i + 7. In "[FF0000]Hi" it is
    // at 7 and copying resumes at 8 with "Hi". The six characters need not be hex digits.
    if (text[i] == U'[' && i + 7 < text.size() && text[i + 7] == U']') {
      bool ok = true;
      for (std::size_t k = 1; k <= 6; ++k)
        if (text[i + k] == U'\n') ok = false;
      if (ok) {
        i += 8;
        continue;
      }
    }
    // When no tag starts here just this one character is copied, so a tag beginning inside a
    // failed match is still found.
    out += text[i++];
  }
  return Encode(out);
}

// The search goes on from the cut, not from the start, so a match formed by joining earlier text
// to later text stays: "[[-]-]" becomes "[-]". `what` must not be empty, since an empty text is
// found at every position and the loop would not end.
std::string RemoveAll(std::string text, std::string_view what) {
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
    text.erase(pos, what.size());
  return text;
}

}  // namespace

// Case is changed one code point at a time, so a letter never grows into two. Malformed bytes come
// back as U+FFFD.
std::string ToLowerText(std::string_view text) {
  std::u32string s = Decode(text);
  for (char32_t& c : s) c = Lower(c);
  return Encode(s);
}

std::string ToTitleText(std::string_view text) {
  std::u32string s = Decode(text);
  bool startOfWord = true;
  for (char32_t& c : s) {
    if (IsLetter(c)) {
      c = startOfWord ? Upper(c) : Lower(c);
      startOfWord = false;
    } else {
      // Any character that is not a letter starts a new word, except the apostrophe: "DON'T stop"
      // becomes "Don't Stop", while "3d" becomes "3D".
      startOfWord = c != U'\'';
    }
  }
  return Encode(s);
}

int CommonUtils::GetRandomInt(int max) {
  return engine::random::Range(0, max);
}

// Minutes are not carried into hours: 3725 seconds gives "62:05".
std::string CommonUtils::FormatTime(int time) {
  return Format("{0:D2}:{1:D2}", time / 60, time % 60);
}

std::int64_t CommonUtils::GetTimeStamp(bool isUtc) {
  const engine::Clock& clock = engine::Clock::Current();
  const double now = clock.UnixSeconds();
  // The local reading is the UTC count shifted by the zone offset, so it suits calendar arithmetic
  // but no longer names the same instant. The offset is asked for at `now`, which takes daylight
  // saving into account.
  const double reading = isUtc ? now : now + clock.LocalOffsetSeconds(now);
  return static_cast<std::int64_t>(std::floor(reading));
}

std::int64_t CommonUtils::GetUnixTime() {
  return GetTimeStamp(true);
}

// "[FF0000]Win[-]" becomes "Win": the six-character opening tags go first, then the closing marks.
std::string CommonUtils::FormatColorText(std::string_view str) {
  return RemoveAll(RemoveSixCharTags(Decode(str)), "[-]");
}

// Accepts surrounding white space, one optional sign and decimal digits, so " -42 " gives -42. Any
// other character, or a value outside the int range, gives `defVal`, never a partial number.
int CommonUtils::ParserInt(std::string_view text, int defVal) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  std::size_t i = b;
  bool negative = false;
  if (i < e && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Empty text, blanks alone and a bare sign all end here.
  if (i == e) return defVal;
  long long value = 0;
  for (; i < e; ++i) {
    if (text[i] < '0' || text[i] > '9') return defVal;
    value = value * 10 + (text[i] - '0');
    // Stops long before `value` could overflow on a long run of digits. 2147483648 itself is let
    // through because it is valid after a minus sign; the check after the loop rejects it when
    // positive.
    if (value > 2147483648LL) return defVal;
  }
  if (negative) value = -value;
  if (value > 2147483647LL || value < -2147483648LL) return defVal;
  return static_cast<int>(value);
}

// Empty fields are kept: "a,,b" gives three parts and "a," gives "a" and an empty one. An empty
// text gives no parts at all rather than one empty part.
std::vector<std::string> CommonUtils::SplitStr(std::string_view str) {
  std::vector<std::string> parts;
  if (str.empty()) return parts;
  std::size_t start = 0;
  for (std::size_t comma = str.find(','); comma != std::string_view::npos; comma = str.find(',', start)) {
    parts.emplace_back(str.substr(start, comma - start));
    start = comma + 1;
  }
  parts.emplace_back(str.substr(start));
  return parts;
}

std::vector<std::pair<std::string, std::string>> CommonUtils::ParseUmengParam(std::string_view paramStr) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  // A trailing semicolon leaves `start` equal to the size, which is still a valid empty part and
  // is dropped for want of an "=". The next `start` lies beyond the size and ends the loop.
  while (start <= paramStr.size()) {
    std::size_t semi = paramStr.find(';', start);
    if (semi == std::string_view::npos) semi = paramStr.size();
    const std::string_view part = paramStr.substr(start, semi - start);
    const std::size_t eq = part.find('=');
    // A part counts only with exactly one "=". From "a=1;b;c=2=3" just the pair a, 1 is kept. An
    // empty name or value is accepted.
    if (eq != std::string_view::npos && part.find('=', eq + 1) == std::string_view::npos)
      pairs.emplace_back(std::string(part.substr(0, eq)), std::string(part.substr(eq + 1)));
    start = semi + 1;
  }
  return pairs;
}

// Compares the squared distance and so needs no square root: the limit of 0.001 means points
// closer than about 0.032 units.
bool CommonUtils::IsVeryClose(engine::Vec3 vec1, engine::Vec3 vec2) {
  return (vec1 - vec2).SqrMagnitude() < 0.001f;
}

std::string CommonUtils::Md5Sum(std::string_view strToEncrypt) {
  return engine::platform::Md5Hex(strToEncrypt);
}

// `cb` is taken by value so that the coroutine owns it during the wait. An empty callback is
// allowed.
engine::Routine CommonUtils::DoWaitFor(float time, std::function<void()> cb) {
  co_await engine::WaitSeconds{time};
  if (cb) cb();
}

// Loads a picture file over several frames and puts it on the image as a sprite. When the request
// fails or the file is not a picture, a warning is logged and the image keeps the sprite it had.
engine::Routine CommonUtils::SetTexture(engine::Image* uiImage, std::string textureLocalUrl) {
  if (textureLocalUrl.find("file:///") == std::string::npos) textureLocalUrl = "file:///" + textureLocalUrl;
  // The caller's pointer may go stale during the frame waits, so the image is held through a Ref
  // and asked for again just before the sprite is set.
  const engine::Ref<engine::Image> image(uiImage);
  // Shared with the callback, so the place it writes to still exists if this routine is gone when
  // the answer arrives.
  auto result = std::make_shared<std::optional<engine::net::WebResponse>>();
  engine::net::WebRequests::Get(textureLocalUrl,
                                [result](const engine::net::WebResponse& r) { *result = r; });
  // Frame waits rather than WaitUntil: g++ 12 destroys a lambda-holding temporary in a
  // co_await expression twice.
  while (!result->has_value()) co_await engine::WaitFrame{};
  const engine::net::WebResponse& response = **result;
  if (!response.ok()) {
    engine::log::Warning(response.error);
    co_return;
  }
  // The picture stays a file: the renderer makes its texture when it is first drawn.
  const std::string path = textureLocalUrl.substr(textureLocalUrl.find("file://") + 7);
  int width = 0, height = 0;
  if (!engine::ReadPictureSize(path, width, height) || width <= 0 || height <= 0) {
    engine::log::Warning("not a picture: " + path);
    co_return;
  }
  auto sprite = std::make_shared<engine::Sprite>();
  // The sprite is named after the file, extension included: "/pics/cat.png" gives "cat.png".
  const std::size_t slash = path.find_last_of('/');
  sprite->name = slash == std::string::npos ? path : path.substr(slash + 1);
  sprite->texture = std::make_shared<engine::Texture>(
      path, engine::Vec2(static_cast<float>(width), static_cast<float>(height)));
  sprite->rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  if (engine::Image* target = image.get()) target->SetSprite(sprite);
}

std::string CommonUtils::GetDataPath() {
  return engine::platform::DataFolder();
}

void CommonUtils::CreateFolder(const std::string& path) {
  if (!engine::platform::FolderExists(path) && !engine::platform::CreateFolder(path))
    engine::log::Warning("cannot create folder '" + path + "'");
}

// The parent folder is made first. A bare name or a file directly under "/" has no folder to make.
// If the folder cannot be made, the write is still tried and may log a second warning.
void CommonUtils::CreateFile(const std::string& filePath, const std::string& content) {
  const std::size_t slash = filePath.find_last_of('/');
  if (slash != std::string::npos && slash > 0) CreateFolder(filePath.substr(0, slash));
  if (!engine::platform::WriteFile(filePath, content))
    engine::log::Warning("cannot write file '" + filePath + "'");
}

bool CommonUtils::isFileExists(const std::string& path) {
  return engine::platform::FileExists(path);
}

void CommonUtils::DeleteFile(const std::string& fileName) {
  if (engine::platform::FileExists(fileName)) engine::platform::DeleteFile(fileName);
}

void CommonUtils::CopyFile(const std::string& fromPath, const std::string& toPath) {
  engine::platform::CopyFile(fromPath, toPath);
}

// The longer side in either orientation: 1920 for both 1920x1080 and 1080x1920. GetScreenWidthSide
// gives the shorter one.
float CommonUtils::GetScreenHeightSide() {
  return static_cast<float>(std::max(engine::Screen::Width(), engine::Screen::Height()));
}

float CommonUtils::GetScreenWidthSide() {
  return static_cast<float>(std::min(engine::Screen::Width(), engine::Screen::Height()));
}

// Does nothing here, so callers may report events without any effect.
void CommonUtils::UmengOnEvnet(const std::string&, const std::string&) {}

// Replaces the previous lookup. Passing an empty function turns translation off, and
// GetLocalizationValue then answers with the key.
void CommonUtils::SetLocalizationLookup(LocalizationLookup lookup) {
  Lookup() = std::move(lookup);
}

std::string CommonUtils::GetLocalizationValue(const std::string& key) {
  std::string value;
  // The lookup is asked with the lower-cased key, so its table needs lower-case keys. A value made
  // up of colour tags alone ends up empty and counts as missing.
  if (Lookup()) value = FormatColorText(Lookup()(ToLowerText(key)));
  return value.empty() ? key : value;
}

}  // namespace core

namespace TesvoGame {

std::vector<std::string> Utils::allInstalledPackages;
const engine::DateTime Utils::startTime{};

engine::DateTime Utils::TimeStampToDateTime(std::int64_t timeStamp) {
  // The zone offset in force at that instant, not the one of 1970, so the result is
  // right on both sides of a daylight-saving change.
  return engine::Clock::Current().ToLocal(static_cast<double>(timeStamp));
}

// The type is just a label in the text: even an Error is logged at debug level.
void Utils::DebugLog(EventDefine::DebugType type, std::string_view info) {
  engine::log::Debug(core::Format("[TesvoGame] [debug:{0}] {1}", DebugTypeName(type), info));
}

void Utils::Restart(int delay) {
  engine::log::Info("tesvoTime" + std::to_string(delay));
  // A desktop build has no host activity to restart the process ("doRestart").
}

std::vector<std::string> Utils::GetAllPackages() {
  allInstalledPackages.clear();  // the desktop has no package manager to ask
  return allInstalledPackages;
}

// Searches the list as it stands, without refreshing it through GetAllPackages. Names must match
// exactly, including case.
bool Utils::IsPackageInstalled(const std::string& packageName) {
  return std::find(allInstalledPackages.begin(), allInstalledPackages.end(), packageName) !=
         allInstalledPackages.end();
}

}  // namespace TesvoGame

namespace TesvoGameTheme {

// A list of its own, separate from the one in TesvoGame::Utils.
std::vector<std::string> Utils::allInstalledPackages;

std::string Utils::GetLocalizationValue(const std::string& key) {
  const std::string value = core::CommonUtils::GetLocalizationValue(key);
  if (value == key) return key;  // not in the table: the key as it stands
  // Found values are shown in title case, so "PLAY NOW" reads "Play Now". Keys without a
  // translation skip this step and keep their spelling.
  return core::ToTitleText(core::ToLowerText(value));
}

void Utils::DebugLog(EventDefine::DebugType type, std::string_view info) {
  engine::log::Debug(core::Format("[Marrowby] [debug:{0}] {1}", DebugTypeName(type), info));
}

// Returns at once and gives no handle, so the caller has no way here to cancel the callback.
// Whatever `cb` captures must stay valid until it runs.
void Utils::WaitFor(float time, std::function<void()> cb) {
  engine::Timing::RunCoroutine(DoWaitFor(time, std::move(cb)));
}

// A missing table gives a reader over empty text, whose first ReadLine has nothing to return.
// Callers can loop without a special case, and the log line is what tells a missing table from an
// empty one.
core::LineReader Utils::LoadFromCsv(std::string_view path) {
  std::optional<std::string> text = engine::Resources::LoadText(path);
  if (!text) engine::log::Warning("table '" + std::string(path) + "' is missing");
  return core::LineReader(text.value_or(std::string()));
}

// Centres the node in its parent. With `isExtend` the anchors span the whole parent and the zero
// size delta makes the node fill it; otherwise the anchors meet in the middle and the size delta
// is left alone.
void Utils::ResetRect(engine::Node* obj, bool isExtend) {
  if (!obj) return;
  obj->SetAnchoredPosition({0, 0});
  if (isExtend) {
    obj->SetAnchors({0, 0}, {1, 1});
    obj->SetSizeDelta({0, 0});
  } else {
    obj->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  }
  const engine::Node* parent = obj->Parent();
  const engine::Vec2 pivot = parent ? parent->Pivot() : engine::Vec2{0.5f, 0.5f};
  const engine::Vec2 size = parent ? parent->Size() : engine::Vec2{};
  const engine::Vec3 local = obj->LocalPosition();
  // The local position counts from the parent's pivot, so this is the way from the pivot to the
  // centre: a pivot of (0, 0) and a size of 200 x 100 give (100, 50). Without a parent the assumed
  // middle pivot makes it zero. The depth is kept.
  obj->SetLocalPosition({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, local.z});
}

std::vector<std::string> Utils::GetAllPackages() {
  allInstalledPackages.clear();
  return allInstalledPackages;
}

bool Utils::IsPackageInstalled(const std::string& packageName) {
  return std::find(allInstalledPackages.begin(), allInstalledPackages.end(), packageName) !=
         allInstalledPackages.end();
}

void Utils::PlayAnim(engine::Animator* animator, const std::string& clip, int layer,
                     std::function<void()> cb) {
  if (!animator) return;
  // Undoes the speed of 0 that ShowFirstFrame leaves on an animator; without this the clip would
  // stand still.
  animator->speed = 1;
  animator->Play(clip, 0);
  // The callback is tied to a timer of the state's length, not to the animation, so it runs even
  // if another clip takes over meanwhile.
  if (cb) WaitFor(animator->GetCurrentAnimatorStateInfo(layer).length, std::move(cb));
}

void Utils::PlayAnim(engine::Animation* animation, const std::string& clip, std::function<void()> cb) {
  if (!animation) return;
  animation->SetTime(0);
  // When the clip cannot be played `cb` is never called, and the same holds for a null animation.
  // Callers must not rely on it for essential steps.
  if (!animation->Play(clip)) return;
  if (cb && animation->Current()) WaitFor(animation->Current()->length, std::move(cb));
}

void Utils::PlayAnims(engine::Animation* animation, const std::string& clip, float time, float speed) {
  if (!animation) return;
  if (speed != 1) engine::log::Warning("PlayAnims: legacy clips play at speed 1 only");
  if (animation->Play(clip)) {
    // The time is set after Play so that it applies to the clip just started, and Sample then
    // applies that pose without waiting for the next update.
    animation->SetTime(time);
    animation->Sample();
  }
}

void Utils::ShowFirstFrame(engine::Animation* animation) {
  ShowFirstFrame(animation, std::string());
}

void Utils::ShowFirstFrame(engine::Animation* animation, const std::string& clip) {
  if (!animation) return;
  animation->Rewind(clip);
  animation->Play(clip);
  // The pose is sampled while the clip is playing; Stop comes last so that the clip does not run
  // on from there.
  animation->Sample();
  animation->Stop();
}

void Utils::ShowFirstFrame(engine::Animator* animator, const std::string& clip) {
  if (!animator) return;
  // Speed 0 holds the clip at its start. The animator stays frozen until something sets the speed
  // again, as PlayAnim does.
  animator->speed = 0;
  animator->Play(clip, 0);
}

}  // namespace TesvoGameTheme

const char* DebugTypeName(EventDefine::DebugType type) {
  switch (type) {
    case EventDefine::DebugType::Log:
      return "Log";
    case EventDefine::DebugType::Warning:
      return "Warning";
    case EventDefine::DebugType::Error:
      return "Error";
    case EventDefine::DebugType::Ad:
      return "Ad";
    case EventDefine::DebugType::Net:
      return "Net";
    case EventDefine::DebugType::Data:
      return "Data";
  }
  // Reached by a number cast to the enumeration that matches no case. The switch has no default,
  // so a compiler can warn when a new enumerator is left out.
  return "Log";
}
