/*
 * Fetches addresses one at a time and delivers either the text itself or the path of a cached
 * file. Download queues one task per key in taskList, while taskDict and failDict collect the
 * callbacks of everyone waiting for that key. Pump starts the front task, OnAnswer judges the
 * response, and Succeed or Fail settles it and pumps again. The front task stays in the list until
 * FinishCurrent removes it, which is what makes retries possible.
 */
#include "game/sdk/services/AssetDownloader.h"

#include <exception>
#include <utility>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/TesvoUtils.h"

namespace TesvoSDK {

void AssetDownloader::DownloadContent(const std::string& url, float delay, int retry, Callback callback) {
  // The `true` marks a text request: the callback receives the response body and nothing is
  // written to disk.
  Download({url, true, std::move(callback), delay, retry, {}, false});
}

void AssetDownloader::DownloadContent(const std::string& url, float delay, int retry, Callback callback,
                                      FailCallback onFail) {
  Download({url, true, std::move(callback), delay, retry, {}, false}, std::move(onFail));
}

void AssetDownloader::DownloadFile(const std::string& url, float delay, int retry, Callback callback) {
  // The callback receives the path of the cache file, not its contents. Without a failure
  // callback, a final failure shows up only in the log.
  Download({url, false, std::move(callback), delay, retry, {}, false});
}

void AssetDownloader::DownloadFileDisableCache(const std::string& url, float delay, int retry,
                                               Callback callback) {
  Download({url, false, std::move(callback), delay, retry, {}, true});
}

std::string AssetDownloader::CacheFilePath(const std::string& url) {
  const std::string& folder = engine::platform::DataFolder();
  // An empty path tells callers that there is nowhere to cache; IsAssetCached then answers false
  // and a file download fails.
  if (folder.empty()) return {};
  return folder + "/" + TesvoUtils::Md5Sum(url);
}

bool AssetDownloader::IsAssetCached(const std::string& url) {
  const std::string path = CacheFilePath(url);
  return !path.empty() && engine::platform::FileExists(path);
}

std::string AssetDownloader::GetCachedAssetFilePath(const std::string& url) {
  return IsAssetCached(url) ? CacheFilePath(url) : std::string();
}

// A text and a file request for one address want different answers, so they are
// queued apart; the cache file name stays the MD5 of the address alone.
std::string AssetDownloader::QueueKey(const DownloadTask& task) {
  return (task.isContent ? "text:" : "file:") + task.hashKey;
}

void AssetDownloader::Download(DownloadTask task, FailCallback onFail) {
  // Has to precede QueueKey, which builds the key from this hash.
  task.hashKey = TesvoUtils::Md5Sum(task.url);
  if (task.retry < 0) task.retry = 0;
  const std::string key = QueueKey(task);
  // Stored before the check for a waiting task, so a caller who joins one is told of its failure
  // too.
  if (onFail) failDict[key].push_back(std::move(onFail));
  // Joins the request already queued or running for this key. The first caller's retry count stays
  // in force and the newcomer's is dropped.
  if (auto it = taskDict.find(key); it != taskDict.end()) {
    it->second.push_back(std::move(task.callback));
    return;
  }
  taskDict[key].push_back(std::move(task.callback));
  task.callback = nullptr;
  taskList.push_back(std::move(task));
  Pump();
}

void AssetDownloader::Pump() {
  if (isRunning || taskList.empty()) return;
  isRunning = true;
  // A copy: changes to currentTask, such as clearing its retries, do not touch the entry in the
  // list.
  currentTask = taskList.front();
  if (!IsAllowedServiceUrl(currentTask->url)) {
    // Not retried: the same address would be refused again.
    currentTask->retry = 0;
    Fail("the address is not https:// or local");
    return;
  }
  const ServiceSettings& settings = ServiceSettings::Current();
  engine::net::WebRequestOptions options;
  options.timeoutSeconds = 20;
  // The limit holds while the answer arrives, and a redirect may lead only where the
  // first address could.
  options.maxBytes = currentTask->isContent ? settings.maxTextBytes : settings.maxFileBytes;
  options.allowAddress = [](const std::string& url) { return IsAllowedServiceUrl(url); };
  request_ = engine::net::WebRequests::Get(
      currentTask->url, [this](const engine::net::WebResponse& r) { OnAnswer(r); }, options);
}

void AssetDownloader::OnAnswer(const engine::net::WebResponse& response) {
  // Cleared first, because settling this answer can start the next request, which stores its own
  // number here.
  request_ = 0;
  if (!currentTask) return;
  if (response.overLimit) currentTask->retry = 0;  // the same answer would come again
  if (!response.ok()) return Fail(response.error);
  // Error statuses use up retries like connection failures do, so a 404 is asked for again while
  // any are left.
  if (response.status >= 400) return Fail("HTTP status " + std::to_string(response.status));
  if (currentTask->isContent) return Succeed(response.body);

  const std::string path = CacheFilePath(currentTask->url);
  if (path.empty()) {
    // A local problem would not go away by downloading again, so the remaining retries are
    // dropped.
    currentTask->retry = 0;
    return Fail("no data folder to cache the file in");
  }
  if (!TesvoUtils::CreateFile(path, response.body)) {
    currentTask->retry = 0;
    return Fail("the cache file could not be written");
  }
  Succeed(path);
}

void AssetDownloader::Succeed(const std::string& delivered) {
  std::vector<Callback> callbacks;
  if (auto it = taskDict.find(QueueKey(*currentTask)); it != taskDict.end()) {
    // Callbacks are taken out and the key erased before any of them runs, so a callback that asks
    // for the same address queues a new request instead of joining the finished one.
    callbacks = std::move(it->second);
    taskDict.erase(it);
  }
  failDict.erase(QueueKey(*currentTask));
  // Copied because FinishCurrent resets currentTask and the log line below still needs the
  // address.
  const std::string url = currentTask->url;
  // Frees the queue before the callbacks run. One of them may start the next download itself, and
  // the Pump at the end then returns at once.
  FinishCurrent();
  for (Callback& cb : callbacks) {
    if (!cb) continue;
    try {
      cb(delivered);
    } catch (const std::exception& e) {
      TesvoUtils::Log("AssetDownloader: a callback for " + url + " failed: " + e.what());
    }
  }
  Pump();
}

void AssetDownloader::Fail(const std::string& why) {
  TesvoUtils::Log("AssetDownloader: request failed (" + why + "), retries left " +
                  std::to_string(currentTask->retry) + ": " + currentTask->url);
  if (currentTask->retry > 0) {
    // The count goes into the list entry because Pump copies the task from there again. With retry
    // 2 the log shows 2, 1 and 0 left over three attempts. The waiting callbacks stay registered
    // meanwhile.
    taskList.front().retry = currentTask->retry - 1;
    isRunning = false;
    currentTask.reset();
    Pump();
    return;
  }
  const std::string key = QueueKey(*currentTask);
  const std::string url = currentTask->url;
  // The success callbacks are dropped uncalled; only callers who gave a failure callback hear of
  // the end.
  taskDict.erase(key);
  std::vector<FailCallback> failed;
  if (auto it = failDict.find(key); it != failDict.end()) {
    failed = std::move(it->second);
    failDict.erase(it);
  }
  FinishCurrent();
  for (FailCallback& cb : failed) {
    try {
      cb(why);
    } catch (const std::exception& e) {
      TesvoUtils::Log("AssetDownloader: a failure callback for " + url + " failed: " + e.what());
    }
  }
  Pump();
}

void AssetDownloader::FinishCurrent() {
  // Removes the right task because new ones join at the back, so the current one is still in
  // front. The callback tables are the caller's to clear beforehand.
  if (!taskList.empty()) taskList.pop_front();
  currentTask.reset();
  isRunning = false;
}

void AssetDownloader::OnReqErrorCallback(const std::string& error) {
  if (!currentTask) return;
  if (request_ != 0) engine::net::WebRequests::Cancel(request_);
  // Reset before Fail, which may start a retry at once and store a new request number.
  request_ = 0;
  Fail(error);
}

void AssetDownloader::OnDestroy() {
  // The answer handler holds `this`, so a request still under way is cancelled before the object
  // goes. Waiting callbacks are not called.
  if (request_ != 0) engine::net::WebRequests::Cancel(request_);
  request_ = 0;
}

}  // namespace TesvoSDK
