/*
 * Turns a JSON table into rows of texts, one cell per language, and answers key lookups in the
 * current language. The constructor's order matters: the table gives the language list, the
 * start-up choice is made from that list, and then the lookup is opened to the rest of the game
 * through a plain function that reads the file-level pointer. A language picked later is checked
 * against the table, stored, made current and broadcast, and the broadcast leads back here to
 * refill the texts on screen. A table that cannot be read is replaced by built-in English.
 */
#include "game/custom/Localization.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/custom/BuiltinTexts.h"
#include "game/custom/GameSetting.h"
#include "game/custom/LocalizedText.h"

namespace game {

namespace {

// The manager behind Utils::GetLocalizationValue (the hook is a plain function, so it
// must not outlive the manager it reads).
Localization* active = nullptr;

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Localization::Localization() {
  LoadTable(engine::Resources::LoadJson(kTablePath));
  InitLanguage();
  active = this;
  core::CommonUtils::SetLocalizationLookup(
      [](const std::string& lowerKey) { return active ? active->Get(lowerKey) : std::string(); });
}

Localization::~Localization() {
  // If a newer manager has installed itself meanwhile, the hook is now its own and must stay in
  // place.
  if (active == this) {
    active = nullptr;
    core::CommonUtils::SetLocalizationLookup(nullptr);
  }
}

void Localization::Awake() {
  Messenger::AddListener(EventDefine::LANGUAGE_CHANGED, this, &Localization::OnLanguageChanged);
  listening_ = true;
}

void Localization::OnDestroy() {
  // Removes the listener just when Awake added it, so a manager destroyed before Awake has nothing
  // to undo.
  if (listening_)
    Messenger::RemoveListener(EventDefine::LANGUAGE_CHANGED, this, &Localization::OnLanguageChanged);
  listening_ = false;
}

bool Localization::LoadTable(const nlohmann::json& table) {
  // A failed read may leave languages without rows behind; the fallback goes through ReadTable
  // again, which clears them.
  if (ReadTable(table)) return true;
  UseBuiltinEnglish();
  return false;
}

void Localization::UseBuiltinEnglish() {
  engine::log::Error("Localization: the table cannot be used; showing the built-in English texts");
  // Parsing runs with exceptions off, so bad text gives a value that is not an object. The English
  // table then stays without rows but is still accepted, and lookups return "".
  const nlohmann::json builtin = nlohmann::json::parse(BuiltinLocalizationTable(), nullptr, false);
  nlohmann::json english = {{"languages", nlohmann::json::array({kEnglish})},
                            {"texts", nlohmann::json::object()}};
  if (builtin.is_object() && builtin.contains("texts") && builtin["texts"].is_object()) {
    for (const auto& [key, row] : builtin["texts"].items())
      if (row.is_object() && row.contains(kEnglish)) english["texts"][key] = {{kEnglish, row[kEnglish]}};
  }
  ReadTable(english);
}

bool Localization::ReadTable(const nlohmann::json& table) {
  languages_.clear();
  rows_.clear();
  current_.clear();
  const auto langs = table.is_object() ? table.find("languages") : table.end();
  if (!table.is_object() || langs == table.end() || !langs->is_array()) {
    engine::log::Error("Localization: the table has no language list");
    return false;
  }
  // A repeated name is skipped like an unusable one, so a language has one column, at the place of
  // its first mention.
  for (const nlohmann::json& lang : *langs) {
    if (lang.is_string() && !lang.get<std::string>().empty() && !HasLanguage(lang.get<std::string>()))
      languages_.push_back(lang.get<std::string>());
    else
      engine::log::Warning("Localization: skipping the language entry " + lang.dump());
  }
  if (languages_.empty()) {
    engine::log::Error("Localization: the table names no usable language");
    return false;
  }
  const auto texts = table.find("texts");
  if (texts != table.end() && texts->is_object()) {
    for (const auto& [key, row] : texts->items()) {
      if (!row.is_object()) {
        engine::log::Warning("Localization: the row '" + key + "' is not an object; skipped");
        continue;
      }
      const std::string lowerKey = core::ToLowerText(key);
      if (lowerKey != key) engine::log::Warning("Localization: the key '" + key + "' is not lower case");
      std::vector<std::string>& cells = rows_[lowerKey];
      // Sizing the row to the language list keeps the rule that Get and GetCountyLanguage rely on
      // when they index cells without a range check. With languages English and German, a row
      // holding just German "Ja" becomes "", "Ja". Keys that differ only in case share one row,
      // and the one read later replaces the earlier.
      cells.assign(languages_.size(), std::string());
      for (const auto& [lang, text] : row.items()) {
        const int index = IndexOf(lang);
        if (index >= 0 && text.is_string()) cells[static_cast<std::size_t>(index)] = text.get<std::string>();
      }
    }
  } else {
    engine::log::Error("Localization: the table has no texts");
    return false;
  }
  // A provisional choice that InitLanguage may replace. Calling LoadTable again therefore also
  // resets the current language.
  current_ = HasLanguage(kEnglish) ? kEnglish : languages_.front();
  return true;
}

int Localization::IndexOf(std::string_view language) const {
  for (std::size_t i = 0; i < languages_.size(); ++i)
    if (languages_[i] == language) return static_cast<int>(i);
  return -1;
}

bool Localization::HasLanguage(std::string_view language) const {
  return IndexOf(language) >= 0;
}

// The key is matched exactly, so callers must lower its case first. An empty cell counts as a
// missing translation, which is what triggers the English fallback.
std::string Localization::Get(const std::string& lowerKey) const {
  const auto row = rows_.find(lowerKey);
  if (row == rows_.end()) return {};
  const int index = IndexOf(current_);
  std::string text = index >= 0 ? row->second[static_cast<std::size_t>(index)] : std::string();
  if (text.empty()) {
    const int english = IndexOf(kEnglish);
    if (english >= 0) text = row->second[static_cast<std::size_t>(english)];
  }
  return StripColorTags(text);
}

std::vector<std::string> Localization::GetRow(const std::string& lowerKey) const {
  const auto row = rows_.find(lowerKey);
  // An unknown key still gives one empty text per language, so callers can index the result by
  // Languages().
  return row == rows_.end() ? std::vector<std::string>(languages_.size()) : row->second;
}

bool Localization::SetCurrentLanguage(const std::string& language) {
  if (!HasLanguage(language)) {
    engine::log::Warning("Localization: '" + language + "' is not a language of the table");
    return false;
  }
  current_ = language;
  return true;
}

std::string Localization::GetCountyLanguage(const std::string& country) const {
  const int index = IndexOf(country);
  const auto row = rows_.find(COUNTRY_LANGUAGE);
  if (index < 0 || row == rows_.end() || row->second[static_cast<std::size_t>(index)].empty()) return country;
  return row->second[static_cast<std::size_t>(index)];
}

void Localization::InitLanguage() {
  InitLanguage(DeviceLanguage());
}

void Localization::InitLanguage(const std::string& deviceLanguage) {
  // The setting is read but not written: a language taken from the device is worked out again at
  // the next start until the player picks one.
  const GameSetting* setting = GameSetting::Instance();
  const std::string chosen =
      ChooseInitialLanguage(setting ? setting->language : std::string(), deviceLanguage, languages_);
  if (!chosen.empty()) current_ = chosen;
  engine::log::Info("Localization: language " + current_ +
                    " (device: " + (deviceLanguage.empty() ? std::string("unknown") : deviceLanguage) + ")");
}

bool Localization::ChangeLanguage(const std::string& language) {
  GameSetting* setting = GameSetting::Instance();
  // Compared with the stored choice, not the current language. If German came from the device and
  // nothing is stored, picking German still stores and broadcasts it.
  if (setting && !setting->language.empty() && setting->language == language) return false;
  if (!HasLanguage(language)) {
    engine::log::Warning("Localization: cannot change to '" + language + "', the table does not have it");
    return false;
  }
  if (setting) setting->SetLanguage(language);
  // Must be set before the broadcast, because OnLanguageChanged refills the texts through a lookup
  // that reads it.
  current_ = language;
  Messenger::Broadcast(EventDefine::LANGUAGE_CHANGED);
  return true;
}

void Localization::OnLanguageChanged() {
  RefreshTexts();
}

void Localization::RefreshTexts() {
  for (engine::Text* text : engine::SceneManager::Get().FindObjectsOfType<engine::Text>(true)) {
    if (text->localize.empty() || text->GetComponent<LocalizedText>()) continue;
    // The same lookup a screen uses when it opens, so a language change shows the texts
    // exactly as opening the screen afresh would.
    text->SetText(core::CommonUtils::GetLocalizationValue(text->localize));
  }
}

// For "pt_BR.UTF-8" the cut at the dot leaves "pt_BR", which splits into "pt" and "br" and gives
// "Portuguese". The region matters for Chinese alone, and a hyphen separates as well as an
// underscore.
std::string Localization::LanguageFromLocale(std::string_view locale) {
  // "ll_CC.charset@modifier" -> "ll" and "CC".
  const std::size_t end = locale.find_first_of(".@");
  const std::string_view name = locale.substr(0, end);
  const std::size_t sep = name.find_first_of("_-");
  const std::string lang = LowerAscii(name.substr(0, sep));
  const std::string region = sep == std::string_view::npos ? std::string() : LowerAscii(name.substr(sep + 1));
  if (lang == "zh") {
    if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return "ChineseTraditional";
    if (region == "cn" || region == "sg" || region == "hans") return "ChineseSimplified";
    return "Chinese";
  }
  static const std::map<std::string, std::string, std::less<>> kNames = {
      {"en", "English"}, {"ja", "Japanese"},  {"ko", "Korean"},     {"fr", "French"},
      {"de", "German"},  {"es", "Spanish"},   {"pt", "Portuguese"}, {"it", "Italian"},
      {"ru", "Russian"}, {"nl", "Dutch"},     {"pl", "Polish"},     {"tr", "Turkish"},
      {"sv", "Swedish"}, {"uk", "Ukrainian"}, {"ar", "Arabic"},     {"el", "Greek"}};
  const auto it = kNames.find(lang);
  return it == kNames.end() ? std::string() : it->second;
}

std::string Localization::DeviceLanguage() {
  // The first variable that is set and not empty decides, even if its language is unknown: LC_ALL
  // as "C" gives "" and LANG is not consulted.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageFromLocale(value);
  }
  return {};
}

std::string Localization::ChooseInitialLanguage(const std::string& stored, const std::string& device,
                                                const std::vector<std::string>& known) {
  auto has = [&](const std::string& name) {
    for (const std::string& k : known)
      if (k == name) return true;
    return false;
  };
  if (!stored.empty()) {
    if (has(stored)) return stored;
    engine::log::Warning("Localization: the stored language '" + stored + "' is not in the table");
  }
  if (!device.empty() && has(device)) return device;
  // A prefix test, so a "ChineseSimplified" device gets Traditional when the table lacks
  // Simplified, instead of dropping to English.
  if (device.rfind("Chinese", 0) == 0 && has(kChineseTraditional)) return kChineseTraditional;
  if (has(kEnglish)) return kEnglish;
  // Reached when the table has no English either; the result is empty just for an empty list.
  return known.empty() ? std::string() : known.front();
}

// One pass that jumps over tags and copies the rest. For a "7" between a red opening tag of 11
// characters and a closing tag of 8, the index goes 0, 11, 12, 20 and "7" remains. An opening tag
// without ">" is kept as ordinary text, and tags must be in lower case.
std::string Localization::StripColorTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 7, "<color=") == 0) {
      const std::size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        i = close + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      i += 8;
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace game
