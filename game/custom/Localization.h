// The localisation table and the current language.
//
// The table ("Localization/Localization", a JSON file: a language list and one row per
// lower-case key with a text per language) is loaded when the manager is created, and
// the manager installs itself as the lookup behind Utils::GetLocalizationValue. The
// current language is the stored choice, else the device language when the table has
// it, else "ChineseTraditional" for Chinese devices and "English" otherwise.
//
// On every "language_changed" broadcast the manager re-fills every engine Text that
// carries a "localize" key (texts with their own LocalizedText behaviour re-fill
// themselves). The engine's Text switches to the CJK font by itself for texts DejaVu
// cannot draw, so no font choice is made here.
#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"

namespace game {

class Localization : public Singleton<Localization> {
 public:
  static constexpr const char* kTablePath = "Localization/Localization";
  static constexpr const char* kEnglish = "English";
  static constexpr const char* kChineseTraditional = "ChineseTraditional";
  // The row holding each language's own name for itself.
  static constexpr const char* COUNTRY_LANGUAGE = "language";

  // Loads the table from kTablePath, starts in the start-up language (InitLanguage)
  // and installs the lookup.
  Localization();
  ~Localization() override;

  // Replaces the table. False (with a log line) when `table` has no usable language or
  // no texts: the built-in English texts are used then. Bad rows and texts are skipped
  // with a log line.
  bool LoadTable(const nlohmann::json& table);

  // The text of a lower-case key in the current language, colour tags removed. A
  // language without a text for the key falls back to English; "" when the key is
  // not in the table.
  std::string Get(const std::string& lowerKey) const;
  // The key's texts in the order of Languages() ("" where a language has none).
  std::vector<std::string> GetRow(const std::string& lowerKey) const;
  const std::vector<std::string>& Languages() const { return languages_; }
  bool HasLanguage(std::string_view language) const;
  const std::string& CurrentLanguage() const { return current_; }
  // Makes `language` current; false (nothing changes) when the table lacks it.
  bool SetCurrentLanguage(const std::string& language);
  // A language's own name for itself ("Deutsch" for "German"); the name itself when
  // the table has no such text.
  std::string GetCountyLanguage(const std::string& country) const;

  // The start-up choice: the stored setting, else the device language. Runs when the
  // manager is created; the game controller may run it again at start.
  void InitLanguage();
  void InitLanguage(const std::string& deviceLanguage);
  // The player picks a language: unless it is already the stored choice, it is
  // stored, made current and "language_changed" is broadcast. False when nothing
  // changed (already chosen, or not a language of the table).
  bool ChangeLanguage(const std::string& language);

  // Re-fills every engine Text (active or not) that has a "localize" key.
  static void RefreshTexts();

  // --- the language rules, as plain functions ---
  // The table's name of a POSIX locale's language ("de_DE.UTF-8" -> "German",
  // "zh_TW" -> "ChineseTraditional", "zh_CN" -> "ChineseSimplified", bare "zh" ->
  // "Chinese"); "" for "C", "POSIX", empty or unknown locales.
  static std::string LanguageFromLocale(std::string_view locale);
  // The device's language from LC_ALL, else LC_MESSAGES, else LANG.
  static std::string DeviceLanguage();
  static std::string ChooseInitialLanguage(const std::string& stored, const std::string& device,
                                           const std::vector<std::string>& known);
  // Removes "<color=...>" and "</color>" tags.
  static std::string StripColorTags(std::string_view text);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnLanguageChanged();
  bool ReadTable(const nlohmann::json& table);
  void UseBuiltinEnglish();
  int IndexOf(std::string_view language) const;

  std::vector<std::string> languages_;
  std::map<std::string, std::vector<std::string>, std::less<>> rows_;
  std::string current_;
  bool listening_ = false;
};

}  // namespace game
