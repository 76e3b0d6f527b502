/*
 * Checks the developer panel and the icon names of the developer adverts. The panel reads its
 * switches from the key-value store when it is built and writes them back only on commit, so a
 * test has to store its values before it makes the panel.
 */
#include <regex>

#include "ServicesTestSupport.h"
#include "game/sdk/services/DevTools.h"

namespace {

using TesvoSDK::DevToolkit;

class DevToolsTest : public sdktest::ServicesTest {
 protected:
  // A panel built the way its layout names its parts.
  DevToolkit* Panel() {
    engine::Node* panel = Host().Canvas()->CreateChild("DevToolkit");
    panel->CreateChild("btnCommit")->AddComponent<engine::Button>();
    panel->CreateChild("btnClear")->AddComponent<engine::Button>();
    panel->CreateChild("tgForTest")->AddComponent<engine::Toggle>();
    panel->CreateChild("tgAdmobBidding")->AddComponent<engine::Toggle>();
    panel->CreateChild("inputHash")->AddComponent<engine::Text>();
    // Added after the children, so that the parts exist by the time the component looks for them
    // by name.
    return panel->AddComponent<DevToolkit>();
  }
  engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }
};

TEST_F(DevToolsTest, ThePanelShowsTheStoredSwitchesAndCommitsNewOnes) {
  Store().SetInt("testAd", 1);
  Store().SetString("testDeviceHash", "abc");
  DevToolkit* panel = Panel();
  EXPECT_TRUE(panel->tgForTest->isOn());
  EXPECT_FALSE(panel->tgAdmobBidding->isOn());
  EXPECT_EQ(panel->inputHash->text(), "abc");

  panel->tgForTest->SetIsOn(false);
  panel->tgAdmobBidding->SetIsOn(true);
  panel->inputHash->SetText("");
  panel->btnCommit->Click();
  // The default of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(Store().GetInt("testAd", -1), 0);
  EXPECT_EQ(Store().GetInt("testAdmobBidding", -1), 1);
  EXPECT_EQ(Store().GetString("testDeviceHash"), "abc") << "an empty input keeps the stored hash";
  EXPECT_FALSE(panel->node()->ActiveSelf());
}

// One key belongs to the panel and one does not: clearing reaches the whole store, not just the
// switches. The quit is only requested, so the test goes on running.
TEST_F(DevToolsTest, ClearingDeletesEveryKeyAndAsksToQuit) {
  Store().SetString("Stats", "{}");
  Store().SetInt("testAd", 1);
  DevToolkit* panel = Panel();
  panel->btnClear->Click();
  EXPECT_FALSE(Store().HasKey("Stats"));
  EXPECT_FALSE(Store().HasKey("testAd"));
  EXPECT_TRUE(Host().GetEngine().QuitRequested());
}

// The name ends in a number padded to two digits, so 1 must appear as 01. The number is drawn at
// random, and 200 draws make a value outside 1 to iconCount likely to show up.
TEST_F(DevToolsTest, DeveloperAdIconNamesStayInRange) {
  Host();
  TesvoSDK::DevAdController* dev = TesvoSDK::DevAdController::Instance();
  EXPECT_FALSE(dev->showIcon);
  const std::regex form("Tip-Button-(\\d\\d)");
  for (int i = 0; i < 200; ++i) {
    std::smatch m;
    const std::string name = dev->GetIconName();
    ASSERT_TRUE(std::regex_match(name, m, form)) << name;
    const int n = std::stoi(m[1]);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, dev->iconCount);
  }
}

}  // namespace
