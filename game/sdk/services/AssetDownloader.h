// The SDK's one download queue: HTTP GETs in arrival order, one in flight at a time,
// for small text documents (delivered as text) and pictures (stored in the data folder
// under the MD5 of their address, delivered as the file's path).
//
//   AssetDownloader::Instance()->DownloadContent(url, 0, 3, [](const std::string& text) { ... });
//
// Callers asking for an address already queued or in flight (as the same kind) join
// that task and get the same answer. A failed try uses one retry at once; after the
// last one the task is dropped: its answer callbacks never run, and the failure
// callbacks (for callers that gave one) get the reason. Answers over the size limit of
// ServiceSettings count as failures. The web requests are polled by the frame loop.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "game/core/Singleton.h"

namespace TesvoSDK {

struct DownloadTask {
  using Callback = std::function<void(const std::string&)>;
  using FailCallback = std::function<void(const std::string& why)>;
  std::string url;
  bool isContent = true;  // deliver the body as text; false: store it and deliver the path
  Callback callback;
  float delay = 0;  // kept for the callers' record; no step waits on it
  int retry = 0;    // retries left
  std::string hashKey;
  bool disableCache = false;
};

class AssetDownloader : public Singleton<AssetDownloader> {
 public:
  using Callback = DownloadTask::Callback;
  using FailCallback = DownloadTask::FailCallback;

  void DownloadContent(const std::string& url, float delay, int retry, Callback callback);
  // As above; `onFail` runs once when the last try has failed.
  void DownloadContent(const std::string& url, float delay, int retry, Callback callback,
                       FailCallback onFail);
  void DownloadFile(const std::string& url, float delay, int retry, Callback callback);
  void DownloadFileDisableCache(const std::string& url, float delay, int retry, Callback callback);

  // The cache file of `url` is in the data folder.
  static bool IsAssetCached(const std::string& url);
  // Its path when it exists, else "".
  static std::string GetCachedAssetFilePath(const std::string& url);
  // Where the cache file of `url` goes ("" while no data folder is set).
  static std::string CacheFilePath(const std::string& url);

  // Treats the task in flight as failed (the retry rule applies).
  void OnReqErrorCallback(const std::string& error);

  std::deque<DownloadTask> taskList;
  // Callbacks waiting for each task, by the task's queue key.
  std::map<std::string, std::vector<Callback>> taskDict;
  // Failure callbacks waiting for each task, by the same key.
  std::map<std::string, std::vector<FailCallback>> failDict;
  bool isRunning = false;
  std::optional<DownloadTask> currentTask;

 protected:
  void OnDestroy() override;

 private:
  void Download(DownloadTask task, FailCallback onFail = nullptr);
  void Pump();
  void OnAnswer(const engine::net::WebResponse& response);
  void Succeed(const std::string& delivered);
  void Fail(const std::string& why);
  void FinishCurrent();
  static std::string QueueKey(const DownloadTask& task);

  engine::net::RequestId request_ = 0;
};

}  // namespace TesvoSDK
