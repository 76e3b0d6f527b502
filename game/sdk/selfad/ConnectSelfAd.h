// Connects self-promotion to the ad facade: fills SelfAdHooks::Current() (the "own"
// adapter's manager and "UIAdsWindow" dialog) and the facade's quit-dialog and
// reward-board hooks, registers the dialogs and reads the settings resource
// "TesvoSDKConfig/selfad". Call once at start-up, before the facade starts providers.
#pragma once

namespace TesvoSDK {

class AdSdk;

// `sdk` null: AdSdk::Instance().
void ConnectSelfAd(AdSdk* sdk = nullptr);

}  // namespace TesvoSDK
