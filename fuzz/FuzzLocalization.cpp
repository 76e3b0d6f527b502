// The localisation table: any JSON loaded as the table, then texts looked up and the
// language changed as the game does.
#include <nlohmann/json.hpp>

#include "engine/testing/TestHost.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/Utils.h"
#include "game/custom/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  // Made once and never destroyed: the game's buses and singletons are static too,
  // and nothing may outlive them on the way out.
  static engine::TestHost& host = *new engine::TestHost();
  (void)host;
  game::Localization* l10n = game::Localization::Instance();
  const nlohmann::json table = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
  l10n->LoadTable(table);
  // Whatever the file held, the game has a language and English texts to show.
  if (l10n->Languages().empty() || l10n->CurrentLanguage().empty()) __builtin_trap();
  for (const std::string& language : l10n->Languages()) {
    l10n->SetCurrentLanguage(language);
    (void)l10n->Get("score");
    (void)l10n->GetRow("language");
    (void)l10n->GetCountyLanguage(language);
  }
  l10n->InitLanguage("German");
  (void)core::CommonUtils::GetLocalizationValue("New Game");
  return 0;
}
