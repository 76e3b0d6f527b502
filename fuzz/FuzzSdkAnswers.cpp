// Every network answer the SDK reads: the watchdog's answer, the service settings, the
// SDK configuration, the remote configuration table, the self-promotion list and its
// entries. The first byte picks the reader.
#include "engine/testing/TestHost.h"
#include "fuzz/FuzzSupport.h"
#include "game/sdk/ads/Config.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/services/RemoteConfig.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/WatchDog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  // Made once and never destroyed: the game's buses and singletons are static too,
  // and nothing may outlive them on the way out.
  static engine::TestHost& host = *new engine::TestHost();  // the singletons live on nodes of a scene
  (void)host;
  if (size == 0) return 0;
  const std::string text = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 6) {
    case 0:
      TesvoSDK::WatchDog::Instance()->OnAnswer(text);
      break;
    case 1:
      TesvoSDK::ServiceSettings::ApplyJson(text);
      TesvoSDK::ServiceSettings::ResetForTesting();
      break;
    case 2: {
      TesvoSDK::ConfigObject config;
      (void)TesvoSDK::Config::Parse(text, config);
      break;
    }
    case 3:
      (void)TesvoSDK::RemoteConfigProvider::LoadFallbackTable(text);
      TesvoSDK::RemoteConfigProvider::ResetForTesting();
      break;
    case 4: {
      // Pictures named by the list are looked for in a folder that does not exist, so
      // nothing is fetched from anywhere.
      TesvoSDK::SelfAd* selfAd = TesvoSDK::SelfAd::Instance();
      selfAd->mIconUrl = "file:///nonexistent-solitaire-fuzz/icon/";
      selfAd->mPicUrl = "file:///nonexistent-solitaire-fuzz/pic/";
      selfAd->selfAdIconList.clear();
      selfAd->selfAdUnitList.clear();
      selfAd->ParseList(text);
      (void)selfAd->GetRandomIcon("com.example", false);
      break;
    }
    default:
      (void)TesvoSDK::ParseListEntry(text);
      break;
  }
  return 0;
}
