/*
 * Drives the self-promotion SDK from a JSON list to what the player would be offered. A list goes
 * in through Start or Init, the queued downloads are run by PumpIdle or PumpUntil, and the tests
 * then read which icon, advert or reward row comes out. The services are singletons and downloaded
 * files are cached on disk, so a test that imitates a new process resets the singletons and leaves
 * the cache. The reward board is fed by the same list and keeps its rows as a JSON array in the
 * key-value store, which its tests seed and read directly.
 */
#include <nlohmann/json.hpp>

#include "SelfAdFixture.h"
#include "game/sdk/selfad/AdRewardBoard.h"

namespace {

using TesvoSDK::AdRewardBoard;
using TesvoSDK::AdRewardSave;
using TesvoSDK::SelfAd;

// The raw text of one list entry and the fields the parser must make of it. The pointers refer to
// string literals, so the table owns nothing.
struct EntryCase {
  const char* entry;
  const char* name;
  int weight;
  const char* id;
};

// An entry is split at its commas and each field counts by position. In "icon_f.png,,com.y" the
// weight is empty and becomes 1, yet com.y is still read as the id. A weight that can't be used
// costs only the weight: the name and the id of the entry survive.
TEST(SelfAdListEntry, NameWeightAndPackageAreReadWithSoundDefaults) {
  const EntryCase cases[] = {
      {"icon_a.png", "icon_a.png", 1, ""},
      {"icon_b.png,5,com.tesvo.spider", "icon_b.png", 5, "com.tesvo.spider"},
      {"icon_c.png,7", "icon_c.png", 7, ""},
      {"icon_d.png,heavy,com.x", "icon_d.png", 1, "com.x"},  // not an integer: weight 1
      {"icon_e.png,-3", "icon_e.png", 1, ""},                // negative: weight 1
      {"icon_f.png,,com.y", "icon_f.png", 1, "com.y"},
  };
  for (const EntryCase& c : cases) {
    const TesvoSDK::ListEntry e = TesvoSDK::ParseListEntry(c.entry);
    EXPECT_EQ(e.name, c.name) << c.entry;
    EXPECT_EQ(e.weight, c.weight) << c.entry;
    EXPECT_EQ(e.id, c.id) << c.entry;
  }
}

// The name becomes the last part of an address, so a slash, a query or a parent step would change
// which resource is requested. The accepted name itself contains a dot, so ".." has to be refused
// by more than a test of the single characters.
TEST(SelfAdListEntry, OnlyPlainFileNamesAreAppendedToAFolderAddress) {
  EXPECT_TRUE(TesvoSDK::IsSafeAssetName("spider_01-a.png"));
  for (const char* bad : {"", "../secret", "a/b.png", "x.png?redirect=http://evil", "..", "a b.png"})
    EXPECT_FALSE(TesvoSDK::IsSafeAssetName(bad)) << bad;
}

class SelfAdTest : public selfadtest::SelfAdTestBase {};

// The referrer value is itself a small query string, so its own "=", "&" and "," are encoded as
// %3D, %26 and %2C. Left plain, the "&" before utm_campaign would end the referrer and start a new
// parameter of the store address. The space in the picture name becomes %20, not a plus sign. The
// address already has a query, hence the plain "&" before referrer.
TEST_F(SelfAdTest, TheStoreAddressCarriesPercentEncodedTracking) {
  SelfAd& selfAd = *SelfAd::Instance();
  selfAd.applicationId = "com.tesvo.solitaire";
  TesvoSDK::SelfAdUnitData app;
  app.url = "market://details?id=com.tesvo.spider";
  EXPECT_EQ(selfAd.StoreAddress(app, "pic 1.png", "interstitial"),
            "market://details?id=com.tesvo.spider&referrer=utm_source%3Dcom.tesvo.solitaire%26utm_campaign%3D"
            "pic%201.png%2Cinterstitial");
}

// A linked icon depends on two downloads: its own picture and a picture of the app it points to.
// The first half makes only the second of these fail, the last half lets both succeed.
TEST_F(SelfAdTest, ALinkedIconIsOfferedForAnAdvertOnlyWhenItsAppIsAvailable) {
  PutPicture("icon", "i1.png");
  PutPicture("icon", "i2.png");
  // The app's only picture is missing on the host: it never becomes available.
  SelfAd* selfAd = Start(R"({"show":"true","icon":["i1.png","i2.png,5,com.tesvo.spider"],
      "app":[{"id":"com.tesvo.spider","url":"market://details?id=com.tesvo.spider","priority":1,
              "portrait_pic":["missing.png"]}]})");
  PumpIdle();
  ASSERT_EQ(selfAd->selfAdIconList.size(), 2u);
  // The entry names no weight, so it gets the default of 1; the weight of a list entry is kept in
  // the icon's priority.
  EXPECT_EQ(selfAd->selfAdIconList[0].priority, 1);
  EXPECT_EQ(selfAd->selfAdIconList[0].id, "");
  EXPECT_EQ(selfAd->selfAdIconList[1].priority, 5);
  EXPECT_TRUE(selfAd->selfAdIconList[1].isLoaded);

  // The second argument asks that the linked app be available. With false that demand falls away,
  // and the same icon is found although its app has no picture.
  EXPECT_FALSE(selfAd->GetRandomIcon("com.tesvo.spider", true).has_value());
  ASSERT_TRUE(selfAd->GetRandomIcon("com.tesvo.spider", false).has_value());
  // Without a filter, only the unlinked icon counts while the app is unavailable.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(selfAd->GetRandomIcon("", true)->icon, "i1.png");

  // The app now names a picture that the host has, so the lookup that failed above must succeed.
  PutPicture("pic", "p1.png");
  SelfAd* again = Start(R"({"show":"true","icon":["i2.png,5,com.tesvo.spider"],
      "app":[{"id":"com.tesvo.spider","url":"market://details?id=com.tesvo.spider","portrait_pic":["p1.png"]}]})");
  PumpIdle();
  const auto icon = again->GetRandomIcon("com.tesvo.spider", true);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->icon, "i2.png");
  EXPECT_TRUE(std::filesystem::exists(icon->iconUrl)) << "the icon's address is now its cached file";
}

// Start only queues the pictures, so availability is checked twice, before and after the queue is
// run. Nothing else changes in between, which ties the answer to the finished downloads.
TEST_F(SelfAdTest, AnAppWhosePicturesAreStillDownloadingIsNotAvailable) {
  PutPicture("icon", "i1.png");
  PutPicture("pic", "p1.png");
  PutPicture("pic", "p2.png");
  SelfAd* selfAd = Start(R"({"show":"true","icon":["i1.png"],
      "app":[{"id":"com.a","url":"https://store.example/a","portrait_pic":["p1.png,2","p2.png"]}]})");
  EXPECT_FALSE(selfAd->IsShowAd());
  EXPECT_FALSE(selfAd->GetAvaiableAd("interstitial", true).has_value());
  PumpIdle();
  EXPECT_TRUE(selfAd->IsShowAd());
  const auto ad = selfAd->GetAvaiableAd("interstitial", true);
  ASSERT_TRUE(ad.has_value());
  EXPECT_TRUE(std::filesystem::exists(ad->texture));
  // Only the placement part of the campaign is checked, because the advert has two pictures with
  // weights 2 and 1 and either one may have been picked.
  EXPECT_NE(ad->url.find("%2Cinterstitial"), std::string::npos);
}

// No queue is run after the second Start, so the advert can be ready only if its pictures were
// taken from the disk cache while the list was read. The empty task list confirms that nothing was
// requested again.
TEST_F(SelfAdTest, CachedPicturesAreLoadedAtOnceByTheNextProcess) {
  PutPicture("icon", "i1.png");
  PutPicture("pic", "p1.png");
  const std::string list =
      R"({"show":"true","icon":["i1.png"],"app":[{"id":"com.a","portrait_pic":["p1.png"]}]})";
  Start(list);
  PumpIdle();
  core::ResetSingletonsForTesting();  // a new process: the disk cache remains
  SelfAd* selfAd = Start(list);
  EXPECT_TRUE(selfAd->IsShowAd());
  EXPECT_TRUE(TesvoSDK::AssetDownloader::Instance()->taskList.empty());
}

// Covers a value other than "true", a missing field, valid JSON that is no object, text that is no
// JSON, and an empty body. In each case the SDK must stay uninitialised, and a parse error must
// not escape as an exception, since that would fail the test.
TEST_F(SelfAdTest, AListThatDoesNotSayShowLeavesSelfPromotionOff) {
  for (const char* list :
       {R"({"show":"false","icon":[],"app":[]})", R"({"icon":[]})", "[1,2]", "not json", ""}) {
    SelfAd* selfAd = Start(list);
    EXPECT_FALSE(selfAd->inited) << list;
    EXPECT_FALSE(selfAd->IsShowAd()) << list;
  }
}

// A bad value costs only the smallest part that holds it. The path and the number 42 drop out of
// the icon array, "../up.png" drops out of the app's pictures while the app stays, and the
// priority "x" falls back to 1. No download is run here: the entries are listed as soon as the
// text is read.
TEST_F(SelfAdTest, HostileEntriesAreSkippedAndTheRestIsRead) {
  PutPicture("icon", "ok.png");
  SelfAd* selfAd = Start(R"({"show":"true","icon":["../../etc/passwd", 42, "ok.png,3"],
      "app":[{"id":"com.a","priority":"x","portrait_pic":["../up.png", "fine.png"]}, "junk"]})");
  ASSERT_EQ(selfAd->selfAdIconList.size(), 1u);
  EXPECT_EQ(selfAd->selfAdIconList[0].icon, "ok.png");
  ASSERT_EQ(selfAd->selfAdUnitList.size(), 1u);
  EXPECT_EQ(selfAd->selfAdUnitList[0].priority, 1);
  ASSERT_EQ(selfAd->selfAdUnitList[0].assetsPortrait.size(), 1u);
  EXPECT_EQ(selfAd->selfAdUnitList[0].assetsPortrait[0].assetName, "fine.png");
}

// The weights 0, 1 and 3 add up to 4, so 400 draws should give about 0, 100 and 300. The test asks
// only that c.png beats b.png, which leaves ample room for chance.
TEST_F(SelfAdTest, WeightedPicksNeverChooseAZeroWeightAndFollowTheWeights) {
  PutPicture("icon", "a.png");
  PutPicture("icon", "b.png");
  PutPicture("icon", "c.png");
  SelfAd* selfAd = Start(R"({"show":"true","icon":["a.png,0","b.png,1","c.png,3"],"app":[]})");
  PumpIdle();
  std::map<std::string, int> seen;
  for (int i = 0; i < 400; ++i) ++seen[selfAd->GetRandomIcon("", false)->icon];
  // The map lookup inserts a zero for a name that was not drawn, so a missing entry reads as 0.
  EXPECT_EQ(seen["a.png"], 0);
  EXPECT_GT(seen["c.png"], seen["b.png"]);
}

// The picture is put on the host and downloaded, so the installed package is the one thing left
// that can hold the advert back. The package list is set before Start, when the app entries are
// read.
TEST_F(SelfAdTest, InstalledAppsAreNotPromoted) {
  installed_.packages = {"com.installed"};
  PutPicture("pic", "p1.png");
  SelfAd* selfAd = Start(R"({"show":"true","app":[{"id":"com.installed","portrait_pic":["p1.png"]}]})");
  PumpIdle();
  EXPECT_TRUE(selfAd->selfAdUnitList[0].packageInstalled);
  EXPECT_FALSE(selfAd->GetAvaiableAd("interstitial", true).has_value());
}

TEST_F(SelfAdTest, WithoutAnAssetHostNothingIsRequested) {
  SelfAd* selfAd = SelfAd::Instance();
  selfAd->Init("", "", "");
  EXPECT_EQ(selfAd->mConfUrl, "");
  EXPECT_TRUE(TesvoSDK::AssetDownloader::Instance()->taskList.empty());
  EXPECT_FALSE(TesvoSDK::AssetDownloader::Instance()->isRunning);
  // A policy address the SDK may not fetch is dropped, not requested.
  selfAd->Init("http://example.com/normal.conf", "", "");
  EXPECT_EQ(selfAd->mConfUrl, "");
  EXPECT_FALSE(TesvoSDK::AssetDownloader::Instance()->isRunning);
}

// Goes through Init instead of handing over the list text, so two rounds of downloads are needed:
// first the list, then the pictures it names.
TEST_F(SelfAdTest, TheListIsDownloadedFromTheConfiguredAddress) {
  PutPicture("icon", "i1.png");
  PutPicture("pic", "p1.png");
  // The stream is a temporary that closes at the end of this statement, so the whole list is on
  // disk before Init asks for it.
  std::ofstream(root_ / "remote" / "normal.conf")
      << R"({"show":"true","icon":["i1.png"],"app":[{"id":"com.a","portrait_pic":["p1.png"]}]})";
  SelfAd* selfAd = SelfAd::Instance();
  selfAd->Init("file://" + (root_ / "remote" / "normal.conf").string(), Folder("icon"), Folder("pic"));
  // Waits for the final result, because the picture downloads can be queued only after the list
  // has arrived.
  ASSERT_TRUE(PumpUntil([&] { return selfAd->IsShowAd(); }));
}

// ---------------------------------------------------------------- reward board

class AdRewardBoardTest : public selfadtest::SelfAdTestBase {
 protected:
  // Seeds the saved record. Call it before the first AdRewardBoard::Instance(), since the tests
  // expect the new board to hold the record straight away.
  static void Store(const std::string& json) {
    engine::KeyValueStore::Default().SetString("AdRewardSave", json);
  }
  // Parses the stored text anew on each call, so a check after a change sees what was really
  // written. It throws on text that is not JSON, which is why the test of a broken record compares
  // the raw string.
  static nlohmann::json Stored() {
    return nlohmann::json::parse(engine::KeyValueStore::Default().GetString("AdRewardSave"));
  }
  // Builds one saved row. State 1 is an app not yet installed, 2 an installed one and 3 one whose
  // reward was taken. The id goes in without escaping, so it must not contain quotes or
  // backslashes.
  static std::string Row(const std::string& id, int state) {
    return R"({"appId":")" + id + R"(","state":)" + std::to_string(state) +
           R"(,"version":"1.0","title":"","desc":"","url":"","icon":"","reward":""})";
  }
};

// Start-up compares the saved rows with the installed packages: com.a goes from 1 to 2, com.b is
// absent and stays at 1, and com.c is installed but stays at 3, so a reward already taken can't be
// offered again.
TEST_F(AdRewardBoardTest, AnAppInstalledSinceTheLastStartMovesToInstalledAndRewardedRowsStay) {
  Store("[" + Row("com.a", 1) + "," + Row("com.b", 1) + "," + Row("com.c", 3) + "]");
  installed_.packages = {"com.a", "com.c"};
  AdRewardBoard* board = AdRewardBoard::Instance();
  ASSERT_TRUE(board->adRewardSave.has_value());
  const nlohmann::json rows = Stored();
  EXPECT_EQ(rows[0]["state"], 2);
  EXPECT_EQ(rows[1]["state"], 1);
  EXPECT_EQ(rows[2]["state"], 3);

  // States move forward only: com.a keeps 2 although its package is gone, while com.b now goes
  // from 1 to 2.
  installed_.packages = {"com.a", "com.b"};  // com.a uninstalled again, com.b installed
  board->RefreshAllState();
  EXPECT_EQ(Stored()[0]["state"], 2);
  EXPECT_EQ(Stored()[1]["state"], 2);
  EXPECT_EQ(Stored()[2]["state"], 3);
}

// A list that would normally create a row for com.a arrives while the record can't be read. The
// stored text must remain byte for byte, and the board answers with an empty list instead of rows
// it could not save.
TEST_F(AdRewardBoardTest, AnUnreadableRecordIsLoggedAndLeftAsItIs) {
  Store("{broken");
  AdRewardBoard* board = AdRewardBoard::Instance();
  EXPECT_FALSE(board->adRewardSave.has_value());
  PutPicture("pic", "p1.png");
  Start(R"({"show":"true","app":[{"id":"com.a","portrait_pic":["p1.png"]}]})");
  EXPECT_EQ(engine::KeyValueStore::Default().GetString("AdRewardSave"), "{broken");
  EXPECT_TRUE(board->GetAdRewardList().empty());
}

// Follows the rows through a whole life: made from the list, completed by a download, rewarded,
// and merged with a different list at the next start.
TEST_F(AdRewardBoardTest, TheBoardIsBuiltFromTheListAndKeepsItsRows) {
  PutPicture("icon", "ia.png");
  PutPicture("pic", "pa.png");
  installed_.packages = {"com.b"};
  const char* list = R"({"show":"true","icon":["ia.png,1,com.a"],"app":[
      {"id":"com.a","url":"https://store.example/a?x=1","title":"A","desc":"Da","reward":"5","portrait_pic":["pa.png"]},
      {"id":"com.b","url":"https://store.example/b?x=1","title":"B","portrait_pic":["pb.png"]}]})";
  SelfAd* selfAd = Start(list);
  selfAd->applicationId = "com.tesvo.solitaire";
  AdRewardBoard* board = AdRewardBoard::Instance();
  ASSERT_TRUE(board->inited);
  nlohmann::json rows = Stored();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["appId"], "com.a");
  EXPECT_EQ(rows[0]["state"], 1);
  EXPECT_EQ(rows[0]["title"], "A");
  EXPECT_EQ(rows[0]["reward"], "5");
  // The row starts as installed because the package list already names com.b. Its picture pb.png
  // is not on the host, so a row does not depend on the app having a usable advert.
  EXPECT_EQ(rows[1]["state"], 2);
  // The icon download arrives after the row was made: the row takes its local path.
  PumpIdle();
  rows = Stored();
  EXPECT_TRUE(std::filesystem::exists(rows[0]["icon"].get<std::string>()));

  // Taking the reward removes com.b from the offered list but not from the record: its row is
  // found again below with state 3.
  board->SetRewardGot("com.b");
  EXPECT_EQ(board->GetAdRewardList().size(), 1u);

  // The next start: a new app is put in front, the known rows keep their state.
  core::ResetSingletonsForTesting();
  TesvoSDK::PubSub::ResetForTesting();
  // The new list leaves out com.b and adds com.c. The row for com.c goes to the front, com.a stays
  // known, and com.b keeps its row and state although the list no longer names it, giving the
  // order c, a, b.
  Start(
      R"({"show":"true","app":[{"id":"com.a","portrait_pic":["pa.png"]},{"id":"com.c","url":"https://s/c"}]})");
  rows = Stored();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["appId"], "com.c");
  EXPECT_EQ(rows[0]["url"], "https://s/c&utm_source=com.tesvo.solitaire&utm_campaign=more");
  EXPECT_EQ(rows[2]["appId"], "com.b");
  EXPECT_EQ(rows[2]["state"], 3);
}

// Comparing the whole record shows both that the accepted addresses are passed on unchanged and
// that the refused ones open nothing. File addresses may be downloaded, as the configured list
// above is, but not opened as a market page.
TEST_F(AdRewardBoardTest, OnlyStoreAndHttpsAddressesAreOpened) {
  AdRewardBoard* board = AdRewardBoard::Instance();
  board->OpenMarket("com.a", "market://details?id=com.a");
  board->OpenMarket("com.a", "https://store.example/a");
  board->OpenMarket("com.a", "javascript:alert(1)");
  board->OpenMarket("com.a", "file:///etc/passwd");
  EXPECT_EQ(links_.opened,
            (std::vector<std::string>{"market://details?id=com.a", "https://store.example/a"}));
}

}  // namespace
