/*
 * Supplies the fixed message lists and a map from each language's name to that language's own name
 * for itself. The map is built from the localisation JSON on first request and kept for the rest
 * of the run, so a failed read leaves it empty until restart.
 */
#include "game/ui/UIConstantString.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/resources/Resources.h"

namespace UITesvo {

const std::vector<std::string> UIConstantString::INVITE_MESSAGE = {
    "You friend sent a Windows 10 theme to you.", "You friend just broke your record.come to challenge!"};
const std::vector<std::string> UIConstantString::NOTIFICATION_BACK2GAME = {
    "New Windows 10 theme.Check it out!!", "Free and no ads. Enjoy it please!!",
    "Landscape setting has come.have a try!!", "Warning! someone challenge you!!"};

namespace {

std::map<std::string, std::string> ReadLanguageRow() {
  std::map<std::string, std::string> names;
  const auto path = engine::Resources::Resolve("Localization/Localization");
  const auto text = path ? engine::platform::ReadFile(*path) : std::nullopt;
  if (!text) {
    engine::log::Warning("UIConstantString: the localisation table cannot be read");
    return names;
  }
  // With exceptions turned off, broken JSON gives a discarded value, which the is_object test
  // below turns away.
  const nlohmann::json table = nlohmann::json::parse(*text, nullptr, false);
  if (!table.is_object() || !table.contains("languages") || !table.contains("texts")) {
    engine::log::Warning("UIConstantString: the localisation table is malformed");
    return names;
  }
  const nlohmann::json row = table["texts"].value("language", nlohmann::json::object());
  for (const auto& language : table["languages"]) {
    if (!language.is_string()) continue;
    const std::string name = language.get<std::string>();
    // A language without a string in the row is listed under its own key, so every named language
    // has an entry.
    names[name] =
        row.is_object() && row.contains(name) && row[name].is_string() ? row[name].get<std::string>() : name;
  }
  return names;
}

}  // namespace

const std::map<std::string, std::string>& UIConstantString::COUNTRY_LANGUAGE() {
  static const std::map<std::string, std::string> names = ReadLanguageRow();
  return names;
}

// Uses find rather than indexing, since the shared map is const and an unknown name must not add
// an entry.
std::string UIConstantString::GetCountyLanguage(const std::string& country) {
  const auto& names = COUNTRY_LANGUAGE();
  auto it = names.find(country);
  return it == names.end() ? std::string() : it->second;
}

}  // namespace UITesvo
