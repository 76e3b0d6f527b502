/*
 * Checks the download queue against a small local server: sharing of requests, retries, the file
 * cache, the size limit and the refusal of addresses. A test sets up routes, queues text or file
 * requests with callbacks, and pumps until an answer arrives. It then compares the server's hit
 * counts and the downloader's own lists with what the callbacks received. Requests that end in
 * silence are proven by pumping until a later one succeeds or until nothing is left to do.
 */
#include <fstream>
#include <sstream>

#include "ServicesTestSupport.h"
#include "engine/platform/Files.h"
#include "game/sdk/services/AssetDownloader.h"
#include "game/sdk/services/TesvoUtils.h"

namespace {

using TesvoSDK::AssetDownloader;

class AssetDownloaderTest : public sdktest::ServicesTest {
 protected:
  // Host() is called for its effect alone, so that the host is there before the singleton is asked
  // for.
  AssetDownloader* Downloader() {
    Host();
    return AssetDownloader::Instance();
  }
  sdktest::LocalServer server_;
};

TEST_F(AssetDownloaderTest, TwoCallersOfOneAddressShareOneRequest) {
  server_.Route("/list.json", "[1,2,3]");
  std::vector<std::string> got;
  AssetDownloader* d = Downloader();
  d->DownloadContent(server_.Url("/list.json"), 0, 3, [&](const std::string& t) { got.push_back("a" + t); });
  d->DownloadContent(server_.Url("/list.json"), 0, 3, [&](const std::string& t) { got.push_back("b" + t); });
  // The second call joins the waiting task instead of adding one. Both callbacks are kept and
  // later run in the order in which they joined.
  EXPECT_EQ(d->taskList.size(), 1u);
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got, (std::vector<std::string>{"a[1,2,3]", "b[1,2,3]"}));
  EXPECT_EQ(server_.Hits("/list.json"), 1);
  EXPECT_FALSE(d->isRunning);
  EXPECT_TRUE(d->taskDict.empty());
}

TEST_F(AssetDownloaderTest, AFailingTaskUsesItsRetriesThenIsDroppedAndTheNextRuns) {
  server_.Route("/broken", "no", 500);
  server_.Route("/next", "next body");
  bool brokenCalled = false;
  std::string next;
  std::vector<std::string> failures;
  AssetDownloader* d = Downloader();
  d->DownloadContent(server_.Url("/broken"), 0, 3, [&](const std::string&) { brokenCalled = true; });
  // A second caller of the same address joins the task and is told of its failure.
  d->DownloadContent(
      server_.Url("/broken"), 0, 3, [&](const std::string&) { brokenCalled = true; },
      [&](const std::string& why) {
        failures.push_back(why);
        EXPECT_EQ(server_.Hits("/broken"), 4) << "told only after the last retry";
      });
  d->DownloadContent(server_.Url("/next"), 0, 3, [&](const std::string& t) { next = t; });
  // The broken task was queued first, so an answer for the next one means that the broken one has
  // used up its tries.
  ASSERT_TRUE(PumpUntil([&] { return !next.empty(); }));
  EXPECT_EQ(next, "next body");
  EXPECT_EQ(server_.Hits("/broken"), 4) << "one try and three retries";
  EXPECT_EQ(server_.Hits("/next"), 1);
  EXPECT_FALSE(brokenCalled);
  // The first caller passed no failure callback, so only the second one is told.
  EXPECT_EQ(failures.size(), 1u) << "one failure for the one waiting caller";
  EXPECT_TRUE(d->taskList.empty());
  EXPECT_TRUE(d->failDict.empty());
}

TEST_F(AssetDownloaderTest, FilesAreCachedUnderTheDigestOfTheirAddress) {
  // The length is given because the data holds a zero byte: without it the string would end after
  // 8 bytes instead of 11.
  const std::string picture("\x89PNG\r\n\x1a\n\0\1\2", 11);
  server_.Route("/pic/a.png", picture);
  const std::string url = server_.Url("/pic/a.png");
  EXPECT_FALSE(AssetDownloader::IsAssetCached(url));
  EXPECT_EQ(AssetDownloader::GetCachedAssetFilePath(url), "");
  std::string path;
  Downloader()->DownloadFile(url, 0.2f, 1, [&](const std::string& p) { path = p; });
  ASSERT_TRUE(PumpUntil([&] { return !path.empty(); }));
  // The file name is the MD5 digest of the full address, so the .png ending is not kept. Before
  // the download the lookup gives an empty path.
  EXPECT_EQ(path, dataDir_.string() + "/" + TesvoSDK::TesvoUtils::Md5Sum(url));
  EXPECT_EQ(engine::platform::ReadFile(path).value_or(""), picture);
  EXPECT_TRUE(AssetDownloader::IsAssetCached(url));
  EXPECT_EQ(AssetDownloader::GetCachedAssetFilePath(url), path);
}

TEST_F(AssetDownloaderTest, ATextAndAFileRequestOfOneAddressEachGetTheirOwnAnswer) {
  server_.Route("/both", "body");
  const std::string url = server_.Url("/both");
  std::string text, path;
  AssetDownloader* d = Downloader();
  d->DownloadContent(url, 0, 0, [&](const std::string& t) { text = t; });
  // Sharing has to tell the two kinds of request apart. If this one simply joined the text task,
  // it would be handed the body where it expects a path.
  d->DownloadFile(url, 0, 0, [&](const std::string& p) { path = p; });
  ASSERT_TRUE(PumpUntil([&] { return !text.empty() && !path.empty(); }));
  EXPECT_EQ(text, "body");
  EXPECT_EQ(path, AssetDownloader::CacheFilePath(url));
}

TEST_F(AssetDownloaderTest, AnAnswerOverTheSizeLimitIsDroppedWithoutRetries) {
  TesvoSDK::ServiceSettings s;
  // The limit itself is still allowed: 16 bytes pass and 17 are dropped. Asking again would bring
  // the same oversized answer, so the three retries stay unused.
  s.maxTextBytes = 16;
  TesvoSDK::ServiceSettings::Set(s);
  server_.Route("/big", std::string(17, 'x'));
  server_.Route("/small", std::string(16, 'y'));
  bool bigCalled = false;
  std::string small;
  AssetDownloader* d = Downloader();
  d->DownloadContent(server_.Url("/big"), 0, 3, [&](const std::string&) { bigCalled = true; });
  d->DownloadContent(server_.Url("/small"), 0, 3, [&](const std::string& t) { small = t; });
  ASSERT_TRUE(PumpUntil([&] { return !small.empty(); }));
  EXPECT_FALSE(bigCalled);
  EXPECT_EQ(server_.Hits("/big"), 1);
}

// A local address may lead on only to another allowed one.
TEST_F(AssetDownloaderTest, ARedirectLeavingTheAllowedAddressesFails) {
  server_.Route("/list.json", "[1]");
  server_.Redirect("/here", server_.Url("/list.json"));
  // Dropping 17 characters, 7 for the scheme, 9 for the host and 1 for the colon, leaves the port,
  // so this target differs from the allowed one in its host alone.
  server_.Redirect("/away", "http://127.0.0.2:" + server_.Url("").substr(17) + "/list.json");
  std::string here, whyAway;
  bool awayCalled = false;
  AssetDownloader* d = Downloader();
  d->DownloadContent(server_.Url("/here"), 0, 0, [&](const std::string& t) { here = t; });
  d->DownloadContent(
      server_.Url("/away"), 0, 0, [&](const std::string&) { awayCalled = true; },
      [&](const std::string& why) { whyAway = why; });
  ASSERT_TRUE(PumpUntil([&] { return !here.empty() && !whyAway.empty(); }));
  EXPECT_EQ(here, "[1]");
  EXPECT_FALSE(awayCalled);
  EXPECT_NE(whyAway.find("not allowed"), std::string::npos) << whyAway;
}

TEST_F(AssetDownloaderTest, RefusedAddressesAndAMissingDataFolderDropTheTaskAtOnce) {
  bool called = false;
  AssetDownloader* d = Downloader();
  d->DownloadContent("http://assets.example/list.json", 0, 3, [&](const std::string&) { called = true; });
  // The refusal happens inside the call: no request is sent and the task is gone before anything
  // is pumped.
  EXPECT_EQ(engine::net::WebRequests::Pending(), 0u);
  EXPECT_TRUE(d->taskList.empty());

  // Here the request does go out, but the answer cannot be stored. That is no fault of the server,
  // so one hit is all despite three retries.
  engine::platform::SetDataFolder("");
  server_.Route("/pic.png", "png");
  d->DownloadFile(server_.Url("/pic.png"), 0, 3, [&](const std::string&) { called = true; });
  PumpIdle();
  EXPECT_FALSE(called);
  EXPECT_EQ(server_.Hits("/pic.png"), 1);
  EXPECT_TRUE(d->taskList.empty());
}

TEST_F(AssetDownloaderTest, AReportedErrorCountsAsAFailedTry) {
  server_.Route("/doc", "doc");
  std::vector<std::string> got;
  AssetDownloader* d = Downloader();
  d->DownloadContent(server_.Url("/doc"), 0, 1, [&](const std::string& t) { got.push_back(t); });
  // The report ends the first try while its answer may still be on the way. Exactly one "doc" must
  // arrive, so an answer to the abandoned try may not be delivered as well.
  d->OnReqErrorCallback("timed out");  // uses the one retry, which is sent at once
  ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, std::vector<std::string>{"doc"});

  bool called = false;
  d->DownloadContent(server_.Url("/doc?again"), 0, 0, [&](const std::string&) { called = true; });
  // With no retries left the report drops the task, and the callback stays silent even though the
  // server has the document.
  d->OnReqErrorCallback("timed out");
  PumpIdle();
  EXPECT_FALSE(called);
  EXPECT_FALSE(d->isRunning);
}

TEST_F(AssetDownloaderTest, FileAddressesAreRead) {
  const std::string file = (dataDir_ / "local.txt").string();
  ASSERT_TRUE(engine::platform::WriteFile(file, "local text"));
  std::string got;
  // A file address takes the same call and callback as a web address, with no server involved.
  Downloader()->DownloadContent("file://" + file, 0, 0, [&](const std::string& t) { got = t; });
  ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, "local text");
}

}  // namespace
