/*
 * Drives advert units without a real advert service and counts what their listeners hear. Each
 * test gets a DesktopAdNetwork, scripts which formats fill, then loads, shows or destroys a unit
 * while TestHost steps the frames in which answers arrive. Lookup by name goes through static
 * calls on AdNetwork, so the fixture resets that state after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/ads/DesktopAdNetwork.h"
#include "engine/testing/TestHost.h"

namespace {

using engine::ads::AdFormat;
using engine::ads::AdNetwork;
using engine::ads::DesktopAdNetwork;

struct Heard {
  int loaded = 0, failed = 0, opened = 0, impressions = 0;
};

// The callbacks hold `heard` by reference, so it has to stay alive while frames are run.
engine::ads::AdListener Recorder(Heard& heard) {
  engine::ads::AdListener l;
  l.onLoaded = [&] { ++heard.loaded; };
  l.onFailed = [&](const std::string&) { ++heard.failed; };
  l.onOpened = [&] { ++heard.opened; };
  l.onImpression = [&] { ++heard.impressions; };
  return l;
}

class DesktopAdNetworkTest : public ::testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so the reset happens while `host`
  // still exists.
  void TearDown() override { AdNetwork::ResetForTesting(); }
  engine::TestHost host;
};

TEST_F(DesktopAdNetworkTest, AnUnknownNetworkIsAStandInThatNeverFills) {
  AdNetwork& net = AdNetwork::Get("first");
  EXPECT_EQ(&net, &AdNetwork::Get("first"));
  auto unit = net.CreateUnit(AdFormat::interstitial, "unit-1");
  Heard heard;
  unit->SetListener(Recorder(heard));
  unit->Load({});
  EXPECT_EQ(heard.failed, 0) << "answers come later, on the main loop";
  host.Frame(2);
  EXPECT_EQ(heard.failed, 1);
  EXPECT_EQ(heard.loaded, 0);
  EXPECT_FALSE(unit->CanShow());
}

TEST_F(DesktopAdNetworkTest, ScriptedFillLoadsAndAShowOpensOnce) {
  auto net = std::make_shared<DesktopAdNetwork>();
  AdNetwork::Install("first", net);
  net->SetFill(AdFormat::rewarded, true);
  auto unit = AdNetwork::Get("first").CreateUnit(AdFormat::rewarded, "v");
  Heard heard;
  unit->SetListener(Recorder(heard));
  engine::ads::AdRequest request;
  request.extras["npa"] = "1";
  unit->Load(request);
  host.Frame(2);
  ASSERT_TRUE(unit->CanShow());
  // `net` is kept as the concrete type because the request that reached the unit is read back
  // through it.
  EXPECT_EQ(net->LastUnit(AdFormat::rewarded)->LastRequest().extras.at("npa"), "1");
  unit->Show();
  EXPECT_FALSE(unit->CanShow()) << "a full-screen ad shows once";
  host.Frame(2);
  EXPECT_EQ(heard.opened, 1);
  EXPECT_EQ(heard.impressions, 1);
  EXPECT_EQ(net->LastUnit(AdFormat::rewarded)->ShowCount(), 1);
}

TEST_F(DesktopAdNetworkTest, ADestroyedUnitReportsNothingMore) {
  auto net = std::make_shared<DesktopAdNetwork>();
  net->SetFill(AdFormat::banner, true);
  auto unit = net->CreateUnit(AdFormat::banner, "b");
  Heard heard;
  unit->SetListener(Recorder(heard));
  unit->Load({});
  // Destroy falls between Load and the frames that would bring the answer, so a fill already on
  // its way has to be dropped.
  unit->Destroy();
  host.Frame(2);
  EXPECT_EQ(heard.loaded, 0);
  EXPECT_FALSE(unit->IsValid());
}

// A network told how long its adverts play closes them by itself, with the reward of a
// rewarded advert first; a hidden one stays as the player left it.
TEST_F(DesktopAdNetworkTest, AdvertsWithAPlayingTimeEndByThemselves) {
  auto net = std::make_shared<DesktopAdNetwork>();
  net->SetFill(AdFormat::rewarded, true);
  net->SetPlaySeconds(2);
  auto unit = net->CreateUnit(AdFormat::rewarded, "v");
  std::vector<std::string> heard;
  engine::ads::AdListener l;
  l.onReward = [&] { heard.push_back("reward"); };
  l.onComplete = [&] { heard.push_back("complete"); };
  l.onClosed = [&] { heard.push_back("closed"); };
  unit->SetListener(l);
  unit->Load({});
  host.Frame(2);
  unit->Show();
  // 1.5 s is short of the 2 s playing time; one more second makes 2.5 s and passes its end.
  host.RunSeconds(1.5);
  EXPECT_TRUE(heard.empty());
  host.RunSeconds(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"reward", "complete", "closed"}));
  // Longer than a whole playing time, so a second round of callbacks would show up here.
  host.RunSeconds(3);
  EXPECT_EQ(heard.size(), 3u) << "once";
}

}  // namespace
